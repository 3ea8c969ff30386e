/*
 * Chooses a loader by file extension, and reads exact byte counts through the drive for the
 * loaders.
 */
#include "plugins/renderdx/QMIMGLoader.h"

#include <strings.h>

IQMIMGLoader* QMIMG_LoaderFor(const CQMString& name, QMRESULT& result) {
  const int dot = name.ReverseFind('.');
  // A name without a dot gets an empty extension. The comparison ignores case, so "jpg" also
  // matches.
  const char* ext = dot >= 0 ? name.GetAt(dot + 1) : "";
  result = QM_OK;
  if (strcasecmp(ext, "TGA") == 0) return &QMIMG_TargaLoader();
  if (strcasecmp(ext, "JPG") == 0) return &QMIMG_JpegLoader();
  result = QM_E_FILETYPE;
  return nullptr;
}

bool QMIMG_ReadAll(IQMIODrive& drive, SQMIOHandle** file, void* buffer, std::uint32_t count) {
  auto* at = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    std::uint32_t got = 0;
    // A zero read would loop forever, and a count above the request would underflow count, so both
    // fail.
    if (drive.Read(file, at, count, got) != QMIO_OK || got == 0 || got > count) return false;
    at += got;
    count -= got;
  }
  return true;
}
