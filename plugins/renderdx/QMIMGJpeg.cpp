// JPEG files through FreeImage. The library's own format detection is never
// used (it reaches decoders with known faults): the file must start with the
// JPEG signature, and the JPEG decoder is named outright. The header pass
// loads no pixels, so a file that claims a huge image is refused before
// anything is allocated for it. Metadata segments never reach the library
// (KeptRanges below). FreeImage hands rows bottom-up.
#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugins/renderdx/QMIMGLoader.h"

namespace {

// What FreeImage reads: the file with its metadata segments cut out, as one
// stream of the kept ranges. Positions here count in that stream.
struct SQMJpegFile {
  IQMIODrive* drive;
  SQMIOHandle* file;
  std::vector<SQMIMGRange> kept;
  std::uint32_t size;
  std::uint32_t position;
};

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* f = static_cast<SQMJpegFile*>(handle);
  if (size == 0 || count == 0) return 0;
  const std::uint64_t want = static_cast<std::uint64_t>(size) * count;
  if (want > 0xFFFFFFFFu) return 0;
  auto* at = static_cast<std::uint8_t*>(buffer);
  std::uint32_t total = 0;
  std::uint32_t start = 0;  // stream position of the current range
  for (const SQMIMGRange& r : f->kept) {
    if (total == want) break;
    if (f->position >= start + r.length) {
      start += r.length;
      continue;
    }
    const std::uint32_t into = f->position - start;
    const std::uint32_t n =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(r.length - into, want - total));
    if (f->drive->Seek(&f->file, static_cast<std::int32_t>(r.offset + into), QMIO_SEEK_START) != QMIO_OK ||
        !QMIMG_ReadAll(*f->drive, &f->file, at + total, n))
      break;
    total += n;
    f->position += n;
    start += r.length;
  }
  // Whole items only, as fread counts them.
  return total / size;
}

unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) {
  return 0;
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  auto* f = static_cast<SQMJpegFile*>(handle);
  std::int64_t base;
  switch (origin) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = f->position;
      break;
    case SEEK_END:
      base = f->size;
      break;
    default:
      return -1;
  }
  if (offset < INT32_MIN || offset > INT32_MAX) return -1;
  const std::int64_t to = base + offset;
  if (to < 0 || to > f->size) return -1;
  f->position = static_cast<std::uint32_t>(to);
  return 0;
}

long DLL_CALLCONV TellProc(fi_handle handle) {
  return static_cast<long>(static_cast<SQMJpegFile*>(handle)->position);
}

// What kind of marker a code is, as the decoder's marker reader (with the
// library's error handler, which lets unknown markers pass) treats it.
enum class EQMMarker { kStuffedZero, kStandalone, kSegment, kMetadata };

EQMMarker MarkerKind(std::uint8_t code) {
  if (code == 0x00) return EQMMarker::kStuffedZero;
  if ((code >= 0xE1 && code <= 0xED) || code == 0xEF || code == 0xFE) return EQMMarker::kMetadata;
  switch (code) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC4:
    case 0xC9:
    case 0xCA:
    case 0xCC:
    case 0xDA:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xE0:
    case 0xEE:
      return EQMMarker::kSegment;
    default:
      // Start, end and restart markers, and the codes the reader steps over
      // (or gives up on, which ends its reading anyway).
      return EQMMarker::kStandalone;
  }
}

// The parts of the file the decoder may see, walking the markers the way its
// marker reader and entropy decoder find them: bytes that are not 0xFF are
// stepped over (scan data among them), fill bytes and stuffed zeros skipped,
// unknown markers passed without a length, segments skipped by their length.
// Application segments 1 to 13 and 15 (EXIF, XMP, ICC, IPTC and the like) and
// comments are cut out wherever they stand, scans included (a multi-scan
// picture is read whole while the header is still being taken): the decoder
// never needs them, and the library's parsers of them are where its known
// faults live. APP0 and APP14 stay (JFIF and the colour transform). A
// metadata segment running past the end is cut to the end; any other segment
// that does ends the walk, keeping the rest. byte(i) answers the byte at i, or -1.
template <typename TByte>
std::vector<SQMIMGRange> KeptRanges(std::uint32_t size, TByte byte) {
  std::vector<SQMIMGRange> kept;
  std::uint32_t keepFrom = 0, at = 2;  // past the start marker the signature check saw
  auto cut = [&](std::uint32_t from, std::uint32_t to) {
    if (from > keepFrom) kept.push_back({keepFrom, from - keepFrom});
    keepFrom = to;
  };
  while (at < size) {
    while (at < size && byte(at) != 0xFF) ++at;
    while (at < size && byte(at) == 0xFF) ++at;
    if (at >= size) break;
    const int code = byte(at);
    if (code < 0) break;
    const std::uint32_t markerStart = at - 1;
    ++at;
    const EQMMarker kind = MarkerKind(static_cast<std::uint8_t>(code));
    if (kind == EQMMarker::kStuffedZero || kind == EQMMarker::kStandalone) continue;
    const int high = at + 1 < size ? byte(at) : -1, low = at + 1 < size ? byte(at + 1) : -1;
    if (high < 0 || low < 0) {
      if (kind == EQMMarker::kMetadata) cut(markerStart, size);
      break;
    }
    // A length below 2 still has its two length bytes read.
    const std::uint32_t length = std::max<std::uint32_t>(static_cast<std::uint32_t>(high << 8 | low), 2);
    const std::uint64_t end = static_cast<std::uint64_t>(at) + length;
    if (kind == EQMMarker::kMetadata) {
      cut(markerStart, static_cast<std::uint32_t>(std::min<std::uint64_t>(end, size)));
      if (end >= size) break;
    } else if (end > size) {
      break;
    }
    at = static_cast<std::uint32_t>(end);
  }
  if (size > keepFrom) kept.push_back({keepFrom, size - keepFrom});
  return kept;
}

// Bytes of a drive file for the marker walk, read a block at a time.
class CQMJpegBlockReader {
 public:
  CQMJpegBlockReader(IQMIODrive& drive, SQMIOHandle** file, std::uint32_t size)
      : drive_(drive), file_(file), size_(size) {}
  int operator()(std::uint32_t at) {
    if (at >= size_) return -1;
    if (at < start_ || at >= start_ + length_) {
      start_ = at - at % kBlock;
      length_ = std::min<std::uint32_t>(kBlock, size_ - start_);
      if (drive_.Seek(file_, static_cast<std::int32_t>(start_), QMIO_SEEK_START) != QMIO_OK ||
          !QMIMG_ReadAll(drive_, file_, block_, length_)) {
        length_ = 0;
        return -1;
      }
    }
    return block_[at - start_];
  }

 private:
  static constexpr std::uint32_t kBlock = 4096;
  IQMIODrive& drive_;
  SQMIOHandle** file_;
  std::uint32_t size_;
  std::uint32_t start_ = 0, length_ = 0;
  std::uint8_t block_[kBlock];
};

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
    SQMJpegFile f = {&drive, nullptr, {}, 0, 0};
    if (drive.Open(&f.file, path, name, true) != QMIO_OK) return QM_E_OPENFILE;
    std::uint8_t signature[3] = {};
    std::uint32_t fileSize = 0;
    QMRESULT r = QM_OK;
    if (!QMIMG_ReadAll(drive, &f.file, signature, 3))
      r = QM_E_FAIL;
    else if (!HasSignature(signature))
      r = QM_E_FILETYPE;
    else if (drive.Seek(&f.file, 0, QMIO_SEEK_END) != QMIO_OK || drive.Tell(&f.file, fileSize) != QMIO_OK)
      r = QM_E_FAIL;
    if (r == QM_OK) {
      f.kept = KeptRanges(fileSize, CQMJpegBlockReader(drive, &f.file, fileSize));
      for (const SQMIMGRange& k : f.kept) f.size += k.length;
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
  std::vector<std::uint8_t> stream;
  for (const SQMIMGRange& k : QMIMG_JpegKeptRanges(bytes, size))
    stream.insert(stream.end(), bytes + k.offset, bytes + k.offset + k.length);
  InitFreeImage();
  FIMEMORY* memory = FreeImage_OpenMemory(stream.data(), static_cast<DWORD>(stream.size()));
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

std::vector<SQMIMGRange> QMIMG_JpegKeptRanges(const std::uint8_t* bytes, std::uint32_t size) {
  if (!bytes) return {};
  return KeptRanges(size, [&](std::uint32_t at) { return at < size ? static_cast<int>(bytes[at]) : -1; });
}
