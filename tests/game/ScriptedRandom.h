// A random source for the rule tests: answers the scripted values in turn
// (cycling) and counts how often it was asked.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

struct ScriptedRandom {
  static inline std::vector<int> values;
  static inline std::size_t calls = 0;

  static void Script(std::vector<int> v) {
    values = std::move(v);
    calls = 0;
  }
  static int Next() {
    const int v = values.empty() ? 0 : values[calls % values.size()];
    ++calls;
    return v;
  }
};
