/*
 * Maps the Windows library-loading calls onto dlopen, dlsym and dlclose. LoadLibraryA first
 * rewrites the name, turning backslashes into slashes and a trailing ".dll" into ".so", and then
 * picks where to look. The handle it returns is the dlopen handle, which the other two calls take
 * back.
 */
#include "platform/window/QMLibrary.h"

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <string>

namespace {

// The folder of the running executable with a trailing slash, or empty when /proc/self/exe cannot
// be read. readlink does not end the text with a null, so only n bytes are used.
std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  std::string s(path, static_cast<std::size_t>(n));
  const std::size_t slash = s.rfind('/');
  return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName || !*fileName) return nullptr;
  std::string name = fileName;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // The suffix test ignores case, so "Foo\Bar.DLL" becomes "Foo/Bar.so".
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0) {
    name.replace(name.size() - 4, 4, ".so");
  }
  void* handle = nullptr;
  if (name.find('/') == std::string::npos) {
    const std::string beside = ProgramFolder() + name;
    // The file is checked for first, so a missing file beside the program falls through to the
    // library path. RTLD_NOW resolves every symbol at load, so unresolved ones make the load
    // itself fail.
    if (access(beside.c_str(), F_OK) == 0) handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    // dlopen takes a name with a slash as a path; a relative one from the working directory.
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || !procName) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, procName));
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}
