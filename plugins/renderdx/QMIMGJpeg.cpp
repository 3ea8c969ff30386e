// JPEG files through FreeImage. The library's own format detection is never
// used (it reaches decoders with known faults): the file must start with the
// JPEG signature, and the JPEG decoder is named outright. The header pass
// loads no pixels, so a file that claims a huge image is refused before
// anything is allocated for it. FreeImage hands rows bottom-up.
#include <FreeImage.h>

#include <cstdio>
#include <cstring>

#include "plugins/renderdx/QMIMGLoader.h"

namespace {

struct SQMJpegFile {
  IQMIODrive* drive;
  SQMIOHandle* file;
};

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* f = static_cast<SQMJpegFile*>(handle);
  if (size == 0 || count == 0) return 0;
  const std::uint64_t want = static_cast<std::uint64_t>(size) * count;
  if (want > 0xFFFFFFFFu) return 0;
  // Whole items only, as fread counts them.
  std::uint32_t total = 0;
  auto* at = static_cast<std::uint8_t*>(buffer);
  while (total < want) {
    std::uint32_t got = 0;
    const std::uint32_t ask = static_cast<std::uint32_t>(want) - total;
    if (f->drive->Read(&f->file, at + total, ask, got) != QMIO_OK || got == 0 || got > ask) break;
    total += got;
  }
  return total / size;
}

unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) {
  return 0;
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  auto* f = static_cast<SQMJpegFile*>(handle);
  std::uint32_t driveOrigin;
  switch (origin) {
    case SEEK_SET:
      driveOrigin = QMIO_SEEK_START;
      break;
    case SEEK_CUR:
      driveOrigin = QMIO_SEEK_CURRENT;
      break;
    case SEEK_END:
      driveOrigin = QMIO_SEEK_END;
      break;
    default:
      return -1;
  }
  if (offset < INT32_MIN || offset > INT32_MAX) return -1;
  return f->drive->Seek(&f->file, static_cast<std::int32_t>(offset), driveOrigin) == QMIO_OK ? 0 : -1;
}

long DLL_CALLCONV TellProc(fi_handle handle) {
  auto* f = static_cast<SQMJpegFile*>(handle);
  std::uint32_t position = 0;
  if (f->drive->Tell(&f->file, position) != QMIO_OK) return -1;
  return static_cast<long>(position);
}

void InitFreeImage() {
  static const bool once = [] {
    FreeImage_Initialise(FALSE);
    return true;
  }();
  (void)once;
}

bool HasSignature(const std::uint8_t* b) {
  return b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

QMRESULT CheckSize(FIBITMAP* dib, SQMIMGInfo& info) {
  const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
  if (w == 0 || h == 0 || w > QMIMG_MAX_SIDE || h > QMIMG_MAX_SIDE) return QM_E_FORMATVARIANT;
  info = {QMIMG_X8R8G8B8, w, h};
  return QM_OK;
}

// The decoded image into 32-bit pixels; unloads dib.
QMRESULT TakePixels(FIBITMAP* dib, bool upsideDown, SQMIMGInfo& info, std::vector<std::uint8_t>& pixels) {
  QMRESULT r = CheckSize(dib, info);
  FIBITMAP* wide = r == QM_OK ? FreeImage_ConvertTo32Bits(dib) : nullptr;
  FreeImage_Unload(dib);
  if (r != QM_OK) return r;
  if (!wide) return QM_E_CREATE;
  if (upsideDown) FreeImage_FlipVertical(wide);
  const unsigned pitch = FreeImage_GetPitch(wide);
  const unsigned line = FreeImage_GetLine(wide);
  const BYTE* bits = FreeImage_GetBits(wide);
  const std::size_t rowBytes = static_cast<std::size_t>(info.width) * 4;
  if (!bits || line < rowBytes || pitch < line || FreeImage_GetWidth(wide) != info.width ||
      FreeImage_GetHeight(wide) != info.height) {
    FreeImage_Unload(wide);
    return QM_E_FAIL;
  }
  pixels.resize(rowBytes * info.height);
  for (std::uint32_t y = 0; y < info.height; ++y)
    std::memcpy(pixels.data() + y * rowBytes, bits + static_cast<std::size_t>(y) * pitch, rowBytes);
  FreeImage_Unload(wide);
  // Every pixel is opaque: JPEG has no alpha.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return QM_OK;
}

class CQMIMGJpeg : public IQMIMGLoader {
 public:
  QMRESULT ReadHeader(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name,
                      SQMIMGInfo& info) override {
    FIBITMAP* dib = nullptr;
    QMRESULT r = Load(drive, path, name, FIF_LOAD_NOPIXELS, dib);
    if (r != QM_OK) return r;
    r = CheckSize(dib, info);
    FreeImage_Unload(dib);
    return r;
  }

  QMRESULT ReadPixels(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name, bool upsideDown,
                      SQMIMGInfo& info, std::vector<std::uint8_t>& pixels) override {
    // The header first, so the size is checked before the decoder allocates.
    QMRESULT r = ReadHeader(drive, path, name, info);
    if (r != QM_OK) return r;
    FIBITMAP* dib = nullptr;
    r = Load(drive, path, name, JPEG_DEFAULT, dib);
    if (r != QM_OK) return r;
    const SQMIMGInfo announced = info;
    r = TakePixels(dib, upsideDown, info, pixels);
    if (r == QM_OK && (info.width != announced.width || info.height != announced.height)) return QM_E_FAIL;
    return r;
  }

 private:
  static QMRESULT Load(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name, int flags,
                       FIBITMAP*& dib) {
    InitFreeImage();
    SQMJpegFile f = {&drive, nullptr};
    if (drive.Open(&f.file, path, name, true) != QMIO_OK) return QM_E_OPENFILE;
    std::uint8_t signature[3] = {};
    QMRESULT r = QM_OK;
    if (ReadProc(signature, 1, 3, &f) != 3)
      r = QM_E_FAIL;
    else if (!HasSignature(signature))
      r = QM_E_FILETYPE;
    else if (drive.Seek(&f.file, 0, QMIO_SEEK_START) != QMIO_OK)
      r = QM_E_FAIL;
    if (r == QM_OK) {
      FreeImageIO io = {ReadProc, WriteProc, SeekProc, TellProc};
      dib = FreeImage_LoadFromHandle(FIF_JPEG, &io, &f, flags);
      if (!dib) r = QM_E_FAIL;
    }
    drive.Close(&f.file);
    return r;
  }
};

}  // namespace

IQMIMGLoader& QMIMG_JpegLoader() {
  static CQMIMGJpeg loader;
  return loader;
}

QMRESULT QMIMG_DecodeJpeg(const std::uint8_t* bytes, std::uint32_t size, bool upsideDown, SQMIMGInfo& info,
                          std::vector<std::uint8_t>& pixels) {
  if (!bytes || size < 3) return QM_E_FAIL;
  if (!HasSignature(bytes)) return QM_E_FILETYPE;
  InitFreeImage();
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), size);
  if (!memory) return QM_E_CREATE;
  QMRESULT r = QM_OK;
  FIBITMAP* header = FreeImage_LoadFromMemory(FIF_JPEG, memory, FIF_LOAD_NOPIXELS);
  if (!header)
    r = QM_E_FAIL;
  else {
    r = CheckSize(header, info);
    FreeImage_Unload(header);
  }
  if (r == QM_OK) {
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    FIBITMAP* dib = FreeImage_LoadFromMemory(FIF_JPEG, memory, JPEG_DEFAULT);
    r = dib ? TakePixels(dib, upsideDown, info, pixels) : QM_E_FAIL;
  }
  FreeImage_CloseMemory(memory);
  return r;
}
