// A scratch game folder for plug-in loading: the working folder is
// <scratch>/game/bin while it lives, so the development place of the plug-in,
// "../../dll/", is <scratch>/dll/.
#pragma once

#include "tests/drive/DriveTestUtil.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <string>

class CPluginFolder {
public:
  CPluginFolder() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) oldDir_ = cwd;
    std::filesystem::create_directories(scratch_.Path() + "dll");
    std::filesystem::create_directories(WorkingFolder());
    ok_ = chdir(WorkingFolder().c_str()) == 0;
  }
  ~CPluginFolder() {
    if (!oldDir_.empty() && chdir(oldDir_.c_str()) != 0) std::perror("chdir");
  }
  CPluginFolder(const CPluginFolder&) = delete;
  CPluginFolder& operator=(const CPluginFolder&) = delete;

  bool Ok() const { return ok_ && !oldDir_.empty(); }
  std::string WorkingFolder() const { return scratch_.Path() + "game/bin/"; }
  // Where "../../dll/QMRenderDirectX.dll" is found.
  std::string PluginPath() const { return scratch_.Path() + "dll/QMRenderDirectX.so"; }
  // Puts library there.
  void Install(const std::string& library) const { std::filesystem::create_symlink(library, PluginPath()); }

private:
  CScratchDir scratch_;
  std::string oldDir_;
  bool ok_ = false;
};

inline bool QMIsLibraryLoaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}
