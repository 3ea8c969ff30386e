// The file layer's one path rule. Game paths come with '\' or '/' and in
// whatever case their author typed; the disk is case-sensitive. Every file
// access of the program maps its path through QMIOMapPath first.
#pragma once

#include <string>

// Both '\' and '/' separate. Each component that does not exist as spelled is
// matched against its folder's entries without regard to case (the first in
// byte order wins when several match). Components below one that matches
// nothing are kept as spelled, so the result also names files and folders
// still to be created. A leading separator keeps the path absolute, a trailing
// one is kept as '/'; empty components are dropped.
//   "QMResources\fonts/Kerid5.fnt" -> "QMResources/fonts/kerid5.fnt"
std::string QMIOMapPath(const std::string& path);
