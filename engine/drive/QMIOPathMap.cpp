/*
 * Maps a game path to one that exists on a case-sensitive disk. It walks the path component by
 * component and takes each component's case from its folder's listing, until a component has no
 * match.
 */
#include "engine/drive/QMIOPathMap.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& path) {
  struct stat st;
  // lstat counts a symbolic link as existing even when its target is missing.
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals component without regard to case,
// or an empty string.
std::string FindCaseless(const std::string& folder, const std::string& component) {
  // An empty folder means the working directory, as for the first component of a relative path.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, component.c_str()) != 0) continue;
    if (best.empty() || best.compare(entry->d_name) > 0) best = entry->d_name;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string QMIOMapPath(const std::string& path) {
  std::string result;
  if (!path.empty() && IsSeparator(path[0])) result = "/";
  bool resolving = true;  // false once a component matched nothing
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string component = path.substr(i, end - i);
    if (!component.empty()) {
      const std::string folder = result;
      std::string candidate = folder + component;
      if (resolving && !Exists(candidate)) {
        const std::string found = FindCaseless(folder, component);
        if (found.empty()) {
          resolving = false;
        } else {
          candidate = folder + found;
        }
      }
      result = candidate;
      // Example: "ini\" yields the component "ini" and then '/', since a separator follows; i then
      // passes the end and the loop stops.
      if (end < path.size()) result += '/';
    }
    i = end + 1;
  }
  return result;
}
