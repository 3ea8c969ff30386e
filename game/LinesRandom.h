// The random source of the brick rules: the C run-time generator unless a test
// hands in its own. Values are taken as unsigned before any modulo, so a
// source that answers negative numbers can never index outside a table.
#pragma once

using LinesRandFn = int (*)();
