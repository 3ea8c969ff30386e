// Image loaders: a file of the resource drive into 32-bit pixels (bytes blue,
// green, red, alpha, rows from the top when asked to turn the file's
// bottom-up rows over). One loader per file type, chosen by extension.
//
// Both read only through the drive. Bad files answer a result code: a short
// read QM_E_FAIL, an unsupported variant (compressed, colour-mapped, other
// depths, a side of 0 or above QMIMG_MAX_SIDE) QM_E_FORMATVARIANT, a file
// that is no image of the type QM_E_FILETYPE.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QMMath.h"
#include "engine/core/QMResult.h"
#include "engine/drive/QMIODrive.h"

// Larger images are refused before anything is allocated for them.
constexpr std::uint32_t QMIMG_MAX_SIDE = 4096;

struct SQMIMGInfo {
  EQMIMG_Format format = QMIMG_NONE;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class IQMIMGLoader {
 public:
  virtual ~IQMIMGLoader() = default;
  virtual QMRESULT ReadHeader(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name,
                              SQMIMGInfo& info) = 0;
  // pixels receives width * height * 4 bytes.
  virtual QMRESULT ReadPixels(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name,
                              bool upsideDown, SQMIMGInfo& info, std::vector<std::uint8_t>& pixels) = 0;
};

// Reads exactly count bytes through the drive; a short file is a failure.
bool QMIMG_ReadAll(IQMIODrive& drive, SQMIOHandle** file, void* buffer, std::uint32_t count);

// The loader for a file name by its upper-cased extension: "TGA" or "JPG".
// Null, with QM_E_FILETYPE in result, for anything else.
IQMIMGLoader* QMIMG_LoaderFor(const CQMString& name, QMRESULT& result);

// The Targa reader: uncompressed true colour of 16, 24 or 32 bits.
IQMIMGLoader& QMIMG_TargaLoader();
// The JPEG reader, over FreeImage.
IQMIMGLoader& QMIMG_JpegLoader();
// The parts of a JPEG file the decoder is shown: everything but the metadata
// segments (APP1 to APP13, APP15, comments), wherever they stand.
struct SQMIMGRange {
  std::uint32_t offset;
  std::uint32_t length;
};
std::vector<SQMIMGRange> QMIMG_JpegKeptRanges(const std::uint8_t* bytes, std::uint32_t size);

// JPEG from bytes already in memory (the file layer's path); same checks.
QMRESULT QMIMG_DecodeJpeg(const std::uint8_t* bytes, std::uint32_t size, bool upsideDown, SQMIMGInfo& info,
                          std::vector<std::uint8_t>& pixels);
