/*
 * Serves files read-only out of one zip pack. Mount only checks that the pack opens. Each Open
 * reopens it, locates the entry with LocateEntry, and InflateEntry copies the whole entry into the
 * handle's buffer after checking the directory's sizes. Read, ReadByte, Seek and Tell then work on
 * that buffer and its position alone, and Close frees both.
 */
#include "engine/drive/QMPackDrive.h"

#include <strings.h>
#include <sys/stat.h>
#include <unzip.h>

#include <algorithm>
#include <new>

#include "engine/drive/QMIOPathMap.h"

namespace {

// Deflate cannot compress better than about 1032 to 1; an entry that claims
// more than that relative to its stored bytes is lying about its size.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::string Text(const CQMString& s) { return s.GetText() ? std::string(s.GetText()) : std::string(); }

std::string Normalized(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Makes the entry called name (any case, either separator) the current one.
bool LocateEntry(unzFile archive, const std::string& name) {
  // Mode 2 asks the library to match the name as given, without regard to case.
  if (unzLocateFile(archive, name.c_str(), 2) == UNZ_OK) return true;
  // Packs made on some systems store '\' in their entry names, which the
  // library's own lookup never matches against our '/'.
  for (int r = unzGoToFirstFile(archive); r == UNZ_OK; r = unzGoToNextFile(archive)) {
    // Entries whose header cannot be read, or whose name is 1024 bytes or longer, are skipped. A
    // match leaves that entry current, which InflateEntry relies on.
    char stored[1024];
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        info.size_filename >= sizeof stored) {
      continue;
    }
    if (strcasecmp(Normalized(stored).c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace

CQMPackDrive::CQMPackDrive() : packPath_("") {}

CQMPackDrive::~CQMPackDrive() = default;

QMIORESULT CQMPackDrive::Mount(const CQMString& packPath) {
  if (openCount_ != 0) return QMIO_E_FILESOPEN;
  // A null or empty path is refused without changing the stored path or the mounted state.
  if (!packPath.GetText() || packPath.GetLength() <= 0) return QMIO_E_MOUNT;
  packPath_ = packPath;
  // The archive is opened only to prove that it is a zip, then closed. A failed open leaves the
  // drive unmounted but keeps the new path.
  unzFile archive = unzOpen(QMIOMapPath(Text(packPath_)).c_str());
  if (!archive) {
    mounted_ = false;
    return QMIO_E_MOUNT;
  }
  unzClose(archive);
  mounted_ = true;
  return QMIO_OK;
}

QMIORESULT CQMPackDrive::InflateEntry(void* archiveHandle, std::uint8_t*& data,
                                      std::int32_t& size) {
  unzFile archive = static_cast<unzFile>(archiveHandle);
  unz_file_info info;
  if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return QMIO_E_NOTFOUND;
  }
  struct stat pack;
  // When the pack cannot be stat'ed, its size counts as 0, so every entry with stored bytes is
  // refused.
  const std::uint64_t packSize =
      stat(QMIOMapPath(Text(packPath_)).c_str(), &pack) == 0 ? static_cast<std::uint64_t>(pack.st_size) : 0;
  const std::uint64_t declared = info.uncompressed_size;
  const std::uint64_t stored = info.compressed_size;
  // Example: 1000 stored bytes allow at most 1000 * 1032 + 64 = 1,032,064 declared bytes. Bit 0 of
  // the flag marks encryption. The 64 MiB cap also keeps the length within the handle's signed
  // 32-bit size.
  if (declared > kMaxEntrySize || stored > packSize ||
      declared > stored * kMaxDeflateRatio + 64 || (info.flag & 1) != 0) {
    return QMIO_E_NOTFOUND;  // damaged, or encrypted, which our packs never are
  }

  const auto length = static_cast<std::uint32_t>(declared);
  // A zero-length entry gets a one-byte buffer, so the data pointer is not null, and the read loop
  // is skipped.
  auto* bytes = new (std::nothrow) std::uint8_t[length ? length : 1];
  if (!bytes) return QMIO_E_OUTOFMEMORY;
  if (unzOpenCurrentFile(archive) != UNZ_OK) {
    delete[] bytes;
    return QMIO_E_NOTFOUND;
  }
  // The library checks the CRC only once the whole entry was read, and a
  // damaged stream may simply stop early: count the bytes as well.
  std::uint32_t total = 0;
  while (total < length) {
    const int n = unzReadCurrentFile(archive, bytes + total, length - total);
    // A negative answer is an error and 0 is the end of the stream. Either one stops the loop with
    // the count short.
    if (n <= 0) break;
    total += static_cast<std::uint32_t>(n);
  }
  const int closed = unzCloseCurrentFile(archive);
  if (total != length || closed != UNZ_OK) {
    delete[] bytes;
    return QMIO_E_NOTFOUND;
  }
  data = bytes;
  size = static_cast<std::int32_t>(length);
  return QMIO_OK;
}

QMIORESULT CQMPackDrive::Open(SQMIOHandle** handle, const CQMIOPath& path,
                              const CQMString& name, bool readOnly) {
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  if (!handle) return QMIO_E_NULLARG;
  if (*handle) return QMIO_E_HANDLEINUSE;
  if (!readOnly) return QMIO_E_NOTSUPPORTED;

  SQMIOHandle* h = new (std::nothrow) SQMIOHandle;
  if (!h) return QMIO_E_OUTOFMEMORY;
  h->kind = QMIO_KIND_PACK;
  h->readOnly = true;
  h->owner = this;

  // Example: path "fonts\" and name "Kerid5.fnt" give the entry "fonts/Kerid5.fnt".
  const std::string entry = Normalized(Text(path.GetString()) + Text(name));
  unzFile archive = unzOpen(QMIOMapPath(Text(packPath_)).c_str());
  // A folder entry is no file, however it is spelled.
  const bool found = archive && !entry.empty() && entry.back() != '/' && LocateEntry(archive, entry);
  if (found) {
    const QMIORESULT r = InflateEntry(archive, h->data, h->size);
    unzClose(archive);
    // A damaged entry frees the handle and answers at once, without the sub-drive.
    if (r != QMIO_OK) {
      delete h;
      return r;
    }
    *handle = h;
    ++openCount_;
    return QMIO_OK;
  }
  if (archive) unzClose(archive);
  delete h;
  if (subDrive_) return OpenFromSubDrive(handle, path, name);
  return QMIO_E_NOTFOUND;
}

QMIORESULT CQMPackDrive::Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                              std::uint32_t& bytesRead) {
  bytesRead = 0;
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  if (!handle || !*handle || !buffer) return QMIO_E_NULLARG;
  SQMIOHandle* h = *handle;
  if (!h->owner) return QMIO_E_NOOWNER;
  if (h->owner != this) return h->owner->Read(handle, buffer, count, bytesRead);

  // Seek keeps the position within 0..size, so left never goes below 0. With count 0, or at the
  // end, the answer is 26.
  const std::uint32_t left = static_cast<std::uint32_t>(h->size - h->position);
  const std::uint32_t k = std::min(count, left);
  if (k == 0) return QMIO_EOF;
  std::copy(h->data + h->position, h->data + h->position + k, static_cast<std::uint8_t*>(buffer));
  h->position += static_cast<std::int32_t>(k);
  bytesRead = k;
  return QMIO_OK;
}

QMIORESULT CQMPackDrive::ReadByte(SQMIOHandle** handle, std::uint8_t& byte) {
  std::uint32_t scratch = 0;
  return Read(handle, &byte, 1, scratch);
}

QMIORESULT CQMPackDrive::Close(SQMIOHandle** handle) {
  IQMIODrive* other = nullptr;
  if (const QMIORESULT r = CheckOwnedHandle(handle, other); r != QMIO_OK) return r;
  if (other) return other->Close(handle);
  delete[] (*handle)->data;
  delete *handle;
  *handle = nullptr;
  // Only handles of this drive lower its count; a forwarded handle is counted by its owner.
  --openCount_;
  return QMIO_OK;
}

QMIORESULT CQMPackDrive::Tell(SQMIOHandle** handle, std::uint32_t& position) {
  IQMIODrive* other = nullptr;
  if (const QMIORESULT r = CheckOwnedHandle(handle, other); r != QMIO_OK) return r;
  if (other) return other->Tell(handle, position);
  position = static_cast<std::uint32_t>((*handle)->position);
  return QMIO_OK;
}

QMIORESULT CQMPackDrive::Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) {
  IQMIODrive* other = nullptr;
  if (const QMIORESULT r = CheckOwnedHandle(handle, other); r != QMIO_OK) return r;
  if (other) return other->Seek(handle, offset, origin);

  // 64-bit arithmetic: offset and position are both 32-bit and signed.
  const std::int64_t s = (*handle)->size;
  const std::int64_t p = (*handle)->position;
  const std::int64_t o = offset;
  std::int64_t to;
  // Example with size 100 and position 40: offset -50 from the current position is refused, -100
  // from the end gives 0, and 100 from the start is refused. An entry of size 0 refuses every
  // offset from the start.
  switch (origin) {
    case QMIO_SEEK_START:
      if (o < 0 || o >= s) return QMIO_E_SEEK;
      to = o;
      break;
    case QMIO_SEEK_END:
      if (o > 0 || -o > s) return QMIO_E_SEEK;
      to = s + o;
      break;
    case QMIO_SEEK_CURRENT:
      if (p + o < 0 || p + o > s) return QMIO_E_SEEK;
      to = p + o;
      break;
    default:
      return offset == -1 ? QMIO_E_SEEK : QMIO_OK;
  }
  (*handle)->position = static_cast<std::int32_t>(to);
  return QMIO_OK;
}

// Because this answers 3, a drive that extracts pack files must not be a pack drive: the copy-out
// would end with 3.
QMIORESULT CQMPackDrive::WriteFile(const CQMIOPath&, const CQMString&, const void*,
                                   std::uint32_t) {
  return QMIO_E_NOTSUPPORTED;
}
