/*
 * Holds the parts every drive shares: splitting full paths, replacing extensions, answering 3 for
 * the optional operations, and the sub-drive fallback with its copy-out. A concrete drive's Open
 * calls OpenFromSubDrive after a local miss. Its Close, Tell and Seek start with CheckOwnedHandle
 * and forward the call when the handle belongs to another drive.
 */
#include "engine/drive/QMIODrive.h"

#include <new>

// Example: "ini\game.ini" splits at index 3 into path "ini\" and name "game.ini"; "a\b/c" splits
// at the '\' into "a\" and "b/c". A null text leaves both empty.
SQMIOFileRef::SQMIOFileRef(const CQMString& fullPath) : name("") {
  if (!fullPath.GetText()) return;
  int cut = fullPath.ReverseFind('\\');
  if (cut < 0) cut = fullPath.ReverseFind('/');
  if (cut < 0) {
    name = fullPath;
    return;
  }
  path = CQMIOPath(fullPath.Head(cut));  // Head is inclusive
  name = fullPath.Tail(cut + 1);
}

CQMString SetExtension(const CQMString& name, const CQMString& extension) {
  CQMString base = name.GetText() ? name : CQMString("");
  const int dot = base.ReverseFind('.');
  // Example: "a.txt" with "ini" keeps "a." and gives "a.ini"; "a" also gives "a.ini"; a null
  // extension leaves "a.".
  CQMString result = dot >= 0 ? base.Head(dot) : base + ".";
  if (extension.GetText()) result.Append(extension);
  return result;
}

// The optional operations answer 3 unless a drive overrides them.
QMIORESULT IQMIODrive::Create(SQMIOHandle**, const CQMIOPath&, const CQMString&) {
  return QMIO_E_NOTSUPPORTED;
}

QMIORESULT IQMIODrive::Write(SQMIOHandle**, const void*, std::uint32_t) {
  return QMIO_E_NOTSUPPORTED;
}

QMIORESULT IQMIODrive::Copy(const SQMIOFileRef&, const SQMIOFileRef&, bool) {
  return QMIO_E_NOTSUPPORTED;
}

QMIORESULT IQMIODrive::FindFirst(QMIOFindHandle&, CQMString&, const SQMIOFileRef&) {
  return QMIO_E_NOTSUPPORTED;
}

QMIORESULT IQMIODrive::FindNext(QMIOFindHandle, CQMString&) { return QMIO_E_NOTSUPPORTED; }

QMIORESULT IQMIODrive::FindClose(QMIOFindHandle) { return QMIO_E_NOTSUPPORTED; }

QMIORESULT IQMIODrive::GetFileInfo(SQMIOFileInfo&, const SQMIOFileRef&) {
  return QMIO_E_NOTSUPPORTED;
}

QMIORESULT IQMIODrive::SetSubDrive(IQMIODrive* drive, std::uint32_t extractionMask) {
  if (!drive) return QMIO_E_NOSUBDRIVE;
  subDrive_ = drive;
  extractionMask_ = extractionMask;
  return QMIO_OK;
}

QMIORESULT IQMIODrive::OpenFromSubDrive(SQMIOHandle** handle, const CQMIOPath& path,
                                        const CQMString& name) {
  if (extracting_) return QMIO_E_NOTFOUND;
  // A miss down the chain answers the sub-drive's own code, so the lookup
  // simply continues drive by drive.
  QMIORESULT r = subDrive_->Open(handle, path, name, true);
  if (r != QMIO_OK) return r;
  if (((*handle)->kind & extractionMask_) == 0) return QMIO_OK;

  // A negative recorded size counts as 0. A zero-size file still gets a one-byte buffer, skips the
  // read loop and is written out empty.
  const std::uint32_t size = (*handle)->size > 0 ? static_cast<std::uint32_t>((*handle)->size) : 0;
  std::uint8_t* buffer = new (std::nothrow) std::uint8_t[size ? size : 1];
  if (!buffer) {
    subDrive_->Close(handle);
    return QMIO_E_OUTOFMEMORY;
  }
  std::uint32_t total = 0;
  // Every read must succeed. If the sub-drive runs out before size bytes, its 26 (or any other
  // code) ends the copy and is returned.
  while (total < size) {
    std::uint32_t n = 0;
    r = subDrive_->Read(handle, buffer + total, size - total, n);
    if (r != QMIO_OK) {
      subDrive_->Close(handle);
      delete[] buffer;
      return r;
    }
    total += n;
  }
  r = WriteFile(path, name, buffer, size);
  delete[] buffer;
  // Close sets *handle back to null, which the local Open below needs, since it answers 17 for a
  // handle that is already set.
  subDrive_->Close(handle);
  if (r != QMIO_OK) return r;
  // The copy was written, so the local Open must find it; should it not, the
  // guard stops a second trip down the chain (and an endless loop).
  extracting_ = true;
  r = Open(handle, path, name, true);
  extracting_ = false;
  return r;
}

QMIORESULT IQMIODrive::CheckOwnedHandle(SQMIOHandle** handle, IQMIODrive*& otherOwner) const {
  otherOwner = nullptr;
  if (!mounted_) return QMIO_E_NOTMOUNTED;
  if (!handle || !*handle) return QMIO_E_NULLHANDLE;
  IQMIODrive* owner = (*handle)->owner;
  if (!owner) return QMIO_E_NOOWNER;
  if (owner != this) otherOwner = owner;
  return QMIO_OK;
}
