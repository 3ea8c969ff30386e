// The resource drive: a small virtual file system that every file of the game
// and of the renderer plug-in goes through.
//
// A file is named by a folder path that ends in its separator ("ini\",
// "fonts/") and a file name. Drives chain through their sub-drive: a file the
// drive cannot find is looked up in its sub-drive, read-only, and so on down
// the chain. An open file is an SQMIOHandle that belongs to the drive that
// opened it; calls made on another drive of the chain are forwarded to the
// owner. Every operation answers one of the QMIO_ codes below, 1 for success.
#pragma once

#include <cstdint>

#include "engine/core/QMString.h"

using QMIORESULT = std::uint32_t;

constexpr QMIORESULT QMIO_FAILED = 0;            // Tell or GetFileInfo failed
constexpr QMIORESULT QMIO_OK = 1;
constexpr QMIORESULT QMIO_E_NULLARG = 2;         // null handle or buffer (Read, Write)
constexpr QMIORESULT QMIO_E_NOTSUPPORTED = 3;    // not supported by this drive
constexpr QMIORESULT QMIO_E_OUTOFMEMORY = 4;
constexpr QMIORESULT QMIO_E_NOOWNER = 9;         // no owning drive, or Write on a non-folder file
constexpr QMIORESULT QMIO_E_NULLHANDLE = 10;     // null handle (Close, Tell, Seek)
constexpr QMIORESULT QMIO_E_NOTFOUND = 11;       // not found; in a pack also a damaged entry
constexpr QMIORESULT QMIO_E_CLOSE = 12;
constexpr QMIORESULT QMIO_E_CREATE = 13;
constexpr QMIORESULT QMIO_E_READ = 14;
constexpr QMIORESULT QMIO_E_WRITE = 15;
constexpr QMIORESULT QMIO_E_HANDLEINUSE = 17;    // the handle variable already holds a handle
constexpr QMIORESULT QMIO_E_NOTMOUNTED = 18;
constexpr QMIORESULT QMIO_E_MOUNT = 19;
constexpr QMIORESULT QMIO_E_FILESOPEN = 20;      // Mount refused while files are open
constexpr QMIORESULT QMIO_E_MKDIR = 21;
constexpr QMIORESULT QMIO_E_WRITEFILE = 22;
constexpr QMIORESULT QMIO_E_DELETE = 23;
constexpr QMIORESULT QMIO_E_EXISTS = 25;         // Copy without overwrite onto an existing file
constexpr QMIORESULT QMIO_EOF = 26;              // Read got no bytes
constexpr QMIORESULT QMIO_E_SEEK = 27;
constexpr QMIORESULT QMIO_E_NOSUBDRIVE = 28;     // SetSubDrive given no drive
constexpr QMIORESULT QMIO_E_READONLY = 29;       // Write on a read-only handle
constexpr QMIORESULT QMIO_E_NOMOREFILES = 30;    // FindFirst found nothing / FindNext has no more
constexpr QMIORESULT QMIO_E_FIND = 31;

// Handle kinds; also the bits of a drive's extraction mask.
constexpr std::uint32_t QMIO_KIND_FOLDER = 1;
constexpr std::uint32_t QMIO_KIND_PACK = 2;

// Seek origins. Note the order: the C library's SEEK_CUR and SEEK_END map to
// 2 and 1.
constexpr std::uint32_t QMIO_SEEK_START = 0;
constexpr std::uint32_t QMIO_SEEK_END = 1;
constexpr std::uint32_t QMIO_SEEK_CURRENT = 2;

class IQMIODrive;

// One open file. Allocated by the opening drive, freed by its Close.
struct SQMIOHandle {
  std::uint32_t kind = 0;       // QMIO_KIND_FOLDER or QMIO_KIND_PACK
  std::int32_t size = 0;        // length in bytes, taken when opened
  bool readOnly = true;
  IQMIODrive* owner = nullptr;  // operations are forwarded to it
  int file = -1;                // folder file: the descriptor
  std::uint8_t* data = nullptr; // pack entry: the whole inflated entry, owned
  std::int32_t position = 0;    // pack entry: read position, 0..size
};

// A folder path, ending in its separator ('\' or '/'), or empty.
class CQMIOPath {
public:
  CQMIOPath() : path_("") {}
  CQMIOPath(const char* path) : path_(path ? path : "") {}          // NOLINT: paths are texts
  CQMIOPath(const CQMString& path) : path_(path.GetText() ? path : CQMString("")) {}  // NOLINT
  virtual ~CQMIOPath() = default;
  CQMIOPath(const CQMIOPath&) = default;
  CQMIOPath& operator=(const CQMIOPath&) = default;

  const CQMString& GetString() const { return path_; }
  const char* GetText() const { return path_.GetText(); }
  bool IsEmpty() const { return path_.GetLength() <= 0; }

private:
  CQMString path_;
};

// A folder and a name. Built from a full path by splitting after the last
// '\', or after the last '/' when there is no '\'.
struct SQMIOFileRef {
  CQMIOPath path;
  CQMString name;

  SQMIOFileRef() : name("") {}
  SQMIOFileRef(const CQMIOPath& folder, const CQMString& file) : path(folder), name(file) {}
  explicit SQMIOFileRef(const CQMString& fullPath);
};

struct SQMIOFileInfo {
  std::uint32_t isDirectory = 0;
  std::uint32_t sizeHigh = 0;
  std::uint32_t sizeLow = 0;
};

// Replaces everything after the last '.' by extension, or appends "." and
// extension when the name has no '.'.
CQMString SetExtension(const CQMString& name, const CQMString& extension);

// Search state of FindFirst/FindNext, owned by the drive that made it.
using QMIOFindHandle = void*;

class IQMIODrive {
public:
  IQMIODrive() = default;
  IQMIODrive(const IQMIODrive&) = delete;
  IQMIODrive& operator=(const IQMIODrive&) = delete;

  // The slot order below is shared with the renderer plug-in; keep it.

  // 18 unmounted, 17 when *handle is already set, 11 when neither this drive
  // nor its chain has the file. A miss continues down the sub-drive chain.
  virtual QMIORESULT Open(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name,
                          bool readOnly) = 0;
  // Creates or truncates; never consults the chain. 13 on failure.
  virtual QMIORESULT Create(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name);
  // Up to count bytes; 26 (with bytesRead 0) at end of file.
  virtual QMIORESULT Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                          std::uint32_t& bytesRead) = 0;
  // All count bytes or 15; 29 on a read-only handle.
  virtual QMIORESULT Write(SQMIOHandle** handle, const void* buffer, std::uint32_t count);
  virtual QMIORESULT ReadByte(SQMIOHandle** handle, std::uint8_t& byte) = 0;
  // Frees the handle and sets *handle to null.
  virtual QMIORESULT Close(SQMIOHandle** handle) = 0;
  // 0 on failure.
  virtual QMIORESULT Tell(SQMIOHandle** handle, std::uint32_t& position) = 0;
  // origin: QMIO_SEEK_START, QMIO_SEEK_END or QMIO_SEEK_CURRENT. 27 when refused.
  virtual QMIORESULT Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) = 0;
  // Stores a whole file at once, creating missing folders (22 on failure).
  virtual QMIORESULT WriteFile(const CQMIOPath& path, const CQMString& name, const void* buffer,
                               std::uint32_t count) = 0;
  virtual QMIORESULT Copy(const SQMIOFileRef& source, const SQMIOFileRef& destination,
                          bool overwrite);
  // ref.name is a wildcard pattern ('*', '?'). 30 when nothing matches.
  virtual QMIORESULT FindFirst(QMIOFindHandle& find, CQMString& name, const SQMIOFileRef& ref);
  virtual QMIORESULT FindNext(QMIOFindHandle find, CQMString& name);
  virtual QMIORESULT FindClose(QMIOFindHandle find);
  // 0 when the file or folder is not there.
  virtual QMIORESULT GetFileInfo(SQMIOFileInfo& info, const SQMIOFileRef& ref);
  // Neither closes open handles nor deletes the sub-drive.
  virtual ~IQMIODrive() = default;

  // The next drive of the chain (not owned) and the handle kinds copied out of
  // it into this drive before use. 28 for a null drive.
  QMIORESULT SetSubDrive(IQMIODrive* drive, std::uint32_t extractionMask);

  bool IsMounted() const { return mounted_; }
  std::uint32_t GetOpenCount() const { return openCount_; }
  IQMIODrive* GetSubDrive() const { return subDrive_; }
  std::uint32_t GetExtractionMask() const { return extractionMask_; }

protected:
  // The fallback of Open after a local miss: asks the sub-drive (read-only)
  // and, when the handle's kind is in the extraction mask, copies the file
  // into this drive and opens the copy.
  QMIORESULT OpenFromSubDrive(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name);
  // The entry checks of Close, Tell and Seek: 18 unmounted, 10 for a null
  // handle, 9 for one without owner. otherOwner is set when the handle
  // belongs to another drive, to which the call is then forwarded.
  QMIORESULT CheckOwnedHandle(SQMIOHandle** handle, IQMIODrive*& otherOwner) const;

  bool mounted_ = false;
  std::uint32_t openCount_ = 0;
  IQMIODrive* subDrive_ = nullptr;
  std::uint32_t extractionMask_ = 0;

private:
  bool extracting_ = false;
};
