/*
 * Serves files from a host folder tree through POSIX calls. Mount sets the root and must come
 * first. Open and Create then hand out handles that carry a file descriptor, counted in openCount_
 * until Close, and Mount is refused while any are open. Open falls through to subDrive_ when the
 * folder has no such file. WriteFile replaces a file whole through a temporary file and a rename,
 * and the find calls walk a sorted snapshot of one folder.
 */
#include "engine/drive/QMFolderDrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <new>
#include <string>
#include <vector>

#include "engine/drive/QMIOPathMap.h"

namespace {

// Turns the null state into an empty std::string, since a std::string cannot be built from a null
// pointer.
std::string Text(const CQMString& s) { return s.GetText() ? std::string(s.GetText()) : std::string(); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Joins folder and name the way the find and attribute calls do: a "/" goes
// between them unless the folder is empty or already ends in a separator.
std::string JoinRef(const SQMIOFileRef& ref) {
  // Example: folder "maps" and name "a.bin" give "maps/a.bin", and an empty folder gives "a.bin".
  // No root_ is added here.
  std::string folder = Text(ref.path.GetString());
  if (!folder.empty() && !IsSeparator(folder.back())) folder += '/';
  return folder + Text(ref.name);
}

// write may take fewer bytes than asked, so the loop resumes after them and retries calls cut
// short by a signal. A count of zero writes nothing and succeeds.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// '*' is any run of characters, '?' exactly one; letters match in any case.
bool WildcardMatch(const char* pattern, const char* name) {
  // On a mismatch after a '*', the star takes one more character of the name and matching restarts
  // behind it. Example: "*.txt" against "a.b.txt" fails at 'b' and then succeeds once the star
  // covers "a.b".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' ||
               (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                std::tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

// The find handle points at one of these: every matching name, read at FindFirst, and the index of
// the next one to hand out.
struct SFindState {
  std::vector<std::string> names;
  std::size_t next = 0;
};

}  // namespace

CQMFolderDrive::CQMFolderDrive() : root_("") {}

CQMFolderDrive::~CQMFolderDrive() = default;

std::string CQMFolderDrive::FullPath(const CQMIOPath& path, const CQMString& name) const {
  // Joins the parts by plain concatenation with no separator added: root "game/", path "maps/" and
  // name "a.bin" give "game/maps/a.bin" before QMIOMapPath.
  return QMIOMapPath(Text(root_) + Text(path.GetString()) + Text(name));
}

QMIORESULT CQMFolderDrive::NewHandle(SQMIOHandle** handle, SQMIOHandle*& h) {
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  if (!handle) return QMIO_E_NULLARG;
  // A non-null *handle is refused, so a live handle is never overwritten. The new record is not
  // counted in openCount_ until the caller stores it.
  if (*handle) return QMIO_E_HANDLEINUSE;
  h = new (std::nothrow) SQMIOHandle;
  if (!h) return QMIO_E_OUTOFMEMORY;
  h->kind = QMIO_KIND_FOLDER;
  h->owner = this;
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::Mount(const CQMString& root) {
  if (openCount_ != 0) return QMIO_E_FILESOPEN;
  // A null-state root is stored as "". Remounting with no handles open just replaces the root.
  root_ = root.GetText() ? root : CQMString("");
  mounted_ = true;
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::Open(SQMIOHandle** handle, const CQMIOPath& path,
                                const CQMString& name, bool readOnly) {
  SQMIOHandle* h = nullptr;
  const QMIORESULT r = NewHandle(handle, h);
  if (r != QMIO_OK) return r;

  // There is no O_CREAT, so a missing file fails to open and goes on to subDrive_ when one is set.
  const int fd = open(FullPath(path, name).c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    // A folder opens on POSIX but is no file of ours; nor is anything whose
    // length does not fit the handle's size.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT32_MAX) {
      h->readOnly = readOnly;
      h->file = fd;
      h->size = static_cast<std::int32_t>(lseek(fd, 0, SEEK_END));
      lseek(fd, 0, SEEK_SET);
      *handle = h;
      ++openCount_;
      return QMIO_OK;
    }
    close(fd);
  }
  // Any failure in the folder, a non-regular file included, frees the record before the request
  // goes on.
  delete h;
  if (subDrive_) return OpenFromSubDrive(handle, path, name);
  return QMIO_E_NOTFOUND;
}

QMIORESULT CQMFolderDrive::Create(SQMIOHandle** handle, const CQMIOPath& path,
                                  const CQMString& name) {
  SQMIOHandle* h = nullptr;
  const QMIORESULT r = NewHandle(handle, h);
  if (r != QMIO_OK) return r;

  // O_TRUNC empties an existing file, and the 0666 mode is narrowed by the process umask.
  const int fd =
      open(FullPath(path, name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    delete h;
    return QMIO_E_CREATE;
  }
  h->readOnly = false;
  h->file = fd;
  h->size = 0;
  *handle = h;
  ++openCount_;
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                                std::uint32_t& bytesRead) {
  // Loops until count bytes are read or the file ends, so a short read() does not end the call
  // early. Only a call that reads nothing returns QMIO_EOF: with 10 bytes left and count 1024 it
  // gives QMIO_OK with 10, and the next call gives QMIO_EOF.
  bytesRead = 0;
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  if (!handle || !*handle || !buffer) return QMIO_E_NULLARG;
  if ((*handle)->kind != QMIO_KIND_FOLDER) {
    // A pack entry found through the chain: the chain knows how to read it.
    if (!subDrive_) return QMIO_E_NOOWNER;
    return subDrive_->Read(handle, buffer, count, bytesRead);
  }
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::uint32_t total = 0;
  while (total < count) {
    const ssize_t n = read((*handle)->file, bytes + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      return QMIO_E_READ;
    }
    if (n == 0) break;
    total += static_cast<std::uint32_t>(n);
  }
  bytesRead = total;
  return total ? QMIO_OK : QMIO_EOF;
}

QMIORESULT CQMFolderDrive::Write(SQMIOHandle** handle, const void* buffer, std::uint32_t count) {
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  // A null buffer passes only with a count of zero.
  if (!handle || !*handle || (!buffer && count)) return QMIO_E_NULLARG;
  if ((*handle)->readOnly) return QMIO_E_READONLY;
  // Handles of another kind are refused here, not passed to subDrive_.
  if ((*handle)->kind != QMIO_KIND_FOLDER) return QMIO_E_NOOWNER;
  if (!WriteAll((*handle)->file, static_cast<const std::uint8_t*>(buffer), count)) {
    return QMIO_E_WRITE;
  }
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::ReadByte(SQMIOHandle** handle, std::uint8_t& byte) {
  std::uint32_t scratch = 0;
  return Read(handle, &byte, 1, scratch);
}

QMIORESULT CQMFolderDrive::Close(SQMIOHandle** handle) {
  IQMIODrive* other = nullptr;
  if (const QMIORESULT r = CheckOwnedHandle(handle, other); r != QMIO_OK) return r;
  // When CheckOwnedHandle yields another drive, the close goes there and openCount_ is left alone.
  if (other) return other->Close(handle);

  const int closed = close((*handle)->file);
  delete *handle;
  *handle = nullptr;
  // The record is gone even when close() complains, so it no longer counts
  // as open; otherwise the drive could never be mounted again.
  --openCount_;
  return closed == 0 ? QMIO_OK : QMIO_E_CLOSE;
}

QMIORESULT CQMFolderDrive::Tell(SQMIOHandle** handle, std::uint32_t& position) {
  IQMIODrive* other = nullptr;
  if (const QMIORESULT r = CheckOwnedHandle(handle, other); r != QMIO_OK) return r;
  if (other) return other->Tell(handle, position);
  const off_t at = lseek((*handle)->file, 0, SEEK_CUR);
  if (at < 0 || at > static_cast<off_t>(UINT32_MAX)) return QMIO_FAILED;
  position = static_cast<std::uint32_t>(at);
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) {
  IQMIODrive* other = nullptr;
  if (const QMIORESULT r = CheckOwnedHandle(handle, other); r != QMIO_OK) return r;
  if (other) return other->Seek(handle, offset, origin);

  int whence;
  switch (origin) {
    case QMIO_SEEK_START: whence = SEEK_SET; break;
    case QMIO_SEEK_END: whence = SEEK_END; break;
    case QMIO_SEEK_CURRENT: whence = SEEK_CUR; break;
    // An unknown origin moves nothing. It gives QMIO_E_SEEK only when offset is -1, and QMIO_OK
    // otherwise.
    default: return offset == -1 ? QMIO_E_SEEK : QMIO_OK;
  }
  return lseek((*handle)->file, offset, whence) < 0 ? QMIO_E_SEEK : QMIO_OK;
}

QMIORESULT CQMFolderDrive::MakeDirectories(const CQMString& p) {
  std::string path = Text(p);
  std::replace(path.begin(), path.end(), '/', '\\');
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    const std::string folder = QMIOMapPath(path.substr(0, i + 1));
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return QMIO_E_MKDIR;
  }
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::WriteFile(const CQMIOPath& path, const CQMString& name,
                                     const void* buffer, std::uint32_t count) {
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  if (!buffer && count) return QMIO_E_WRITEFILE;
  if (MakeDirectories(root_ + path.GetString()) != QMIO_OK) return QMIO_E_WRITEFILE;

  const std::string target = FullPath(path, name);
  if (target.empty() || target.back() == '/') return QMIO_E_WRITEFILE;
  const std::size_t slash = target.rfind('/');
  // The folder keeps its '/'. With no '/' at all it is empty, and the temporary file and the later
  // folder sync then use the current directory.
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);

  // The new content goes to a temporary file beside the target, so the
  // rename below stays inside one file system and is atomic.
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  // The pid plus a process-wide counter names the file, and O_EXCL refuses one that already
  // exists. Up to 100 names are tried while the error is EEXIST; any other error ends the loop at
  // once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + ".qmtmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return QMIO_E_WRITEFILE;
  }
  if (fd < 0) return QMIO_E_WRITEFILE;

  struct stat old;
  // The replacement takes the old file's permission bits, and a failing fchmod is ignored.
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

  bool ok = WriteAll(fd, static_cast<const std::uint8_t*>(buffer), count);
  ok = ok && fsync(fd) == 0;
  // close runs before ok is tested, so the descriptor is closed even when the write or the fsync
  // failed.
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  // On failure the temporary file is removed and the target keeps its old content.
  if (!ok) {
    unlink(temp.c_str());
    return QMIO_E_WRITEFILE;
  }
  // Makes the rename itself durable. Some file systems cannot sync a folder
  // (EINVAL); only a real I/O error is reported.
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const bool ioError = fsync(dir) != 0 && errno == EIO;
    close(dir);
    if (ioError) return QMIO_E_WRITEFILE;
  }
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::Delete(const CQMIOPath& path, const CQMString& name) {
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  return unlink(FullPath(path, name).c_str()) == 0 ? QMIO_OK : QMIO_E_DELETE;
}

QMIORESULT CQMFolderDrive::Copy(const SQMIOFileRef& source, const SQMIOFileRef& destination,
                                bool overwrite) {
  SQMIOHandle* from = nullptr;
  // The source opens read-only and may come from subDrive_, while the destination is always
  // created in the folder.
  QMIORESULT r = Open(&from, source.path, source.name, true);
  if (r != QMIO_OK) return r;

  SQMIOHandle* to = nullptr;
  // Opening the destination only checks whether it exists. An existing destination without
  // overwrite gives QMIO_E_EXISTS, whether or not it is the same file. The same file with
  // overwrite gives QMIO_OK without copying.
  if (Open(&to, destination.path, destination.name, false) == QMIO_OK) {
    // Creating the destination would truncate the source when both are the
    // same file; the content is already where it is asked to be.
    struct stat a, b;
    const bool same = from->kind == QMIO_KIND_FOLDER && to->kind == QMIO_KIND_FOLDER &&
                      fstat(from->file, &a) == 0 && fstat(to->file, &b) == 0 &&
                      a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    Close(&to);
    if (!overwrite || same) {
      Close(&from);
      return same && overwrite ? QMIO_OK : QMIO_E_EXISTS;
    }
  }

  r = Create(&to, destination.path, destination.name);
  if (r != QMIO_OK) {
    Close(&from);
    return r;
  }
  // Copies in 1024-byte blocks. Read returns QMIO_OK with at least one byte until the end of the
  // file, which ends the loop.
  std::uint8_t block[1024];
  for (;;) {
    std::uint32_t n = 0;
    r = Read(&from, block, sizeof block, n);
    if (r == QMIO_EOF) break;
    if (r == QMIO_OK) r = Write(&to, block, n);
    if (r != QMIO_OK) {
      Close(&from);
      Close(&to);
      Delete(destination.path, destination.name);
      return r;
    }
  }
  Close(&from);
  Close(&to);
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::FindFirst(QMIOFindHandle& find, CQMString& name,
                                     const SQMIOFileRef& ref) {
  const std::string full = JoinRef(ref);
  std::size_t cut = full.size();
  while (cut > 0 && !IsSeparator(full[cut - 1])) --cut;
  std::string pattern = full.substr(cut);
  // "*.*" means every entry, dotted or not.
  if (pattern == "*.*") pattern = "*";
  const std::string folder = QMIOMapPath(full.substr(0, cut));

  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened is reported as having no files.
  if (!dir) return QMIO_E_NOMOREFILES;
  auto* state = new (std::nothrow) SFindState;
  if (!state) {
    closedir(dir);
    return QMIO_E_OUTOFMEMORY;
  }
  // The listing is read whole here. "." and ".." are kept when the pattern matches them, as "*"
  // does.
  while (const dirent* entry = readdir(dir)) {
    if (WildcardMatch(pattern.c_str(), entry->d_name)) state->names.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (state->names.empty()) {
    delete state;
    return QMIO_E_NOMOREFILES;
  }
  // readdir's order is arbitrary; a sorted listing makes searches repeatable.
  std::sort(state->names.begin(), state->names.end());
  // std::sort orders by byte, so upper-case names come before lower-case ones. find is set only on
  // success.
  name = state->names[0].c_str();
  state->next = 1;
  find = state;
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::FindNext(QMIOFindHandle find, CQMString& name) {
  auto* state = static_cast<SFindState*>(find);
  if (!state) return QMIO_E_FIND;
  if (state->next >= state->names.size()) return QMIO_E_NOMOREFILES;
  name = state->names[state->next++].c_str();
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::FindClose(QMIOFindHandle find) {
  auto* state = static_cast<SFindState*>(find);
  if (!state) return QMIO_E_FIND;
  delete state;
  return QMIO_OK;
}

QMIORESULT CQMFolderDrive::GetFileInfo(SQMIOFileInfo& info, const SQMIOFileRef& ref) {
  struct stat st;
  if (stat(QMIOMapPath(JoinRef(ref)).c_str(), &st) != 0) return QMIO_FAILED;
  info.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
  info.sizeHigh = 0;
  info.sizeLow = 0;
  if (!info.isDirectory) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The 64-bit size is split into halves: 5 GiB, 0x140000000, gives sizeHigh 1 and sizeLow
    // 0x40000000. Folders report 0.
    info.sizeHigh = static_cast<std::uint32_t>(size >> 32);
    info.sizeLow = static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
  }
  return QMIO_OK;
}
