// Targa files: an 18-byte header, then the pixels, rows bottom-up as written
// by most tools (the header's origin bit is not consulted). Only uncompressed
// true colour without identification field or colour map is read.
#include <cstring>

#include "plugins/renderdx/QMIMGLoader.h"

namespace {

// Image type 2 in the third header byte means uncompressed true colour.
constexpr std::uint8_t kTrueColour = 2;

class CQMIMGTarga : public IQMIMGLoader {
 public:
  QMRESULT ReadHeader(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name,
                      SQMIMGInfo& info) override {
    SQMIOHandle* file = nullptr;
    if (drive.Open(&file, path, name, true) != QMIO_OK) return QM_E_OPENFILE;
    const QMRESULT r = Header(drive, &file, info);
    drive.Close(&file);
    return r;
  }

  QMRESULT ReadPixels(IQMIODrive& drive, const CQMIOPath& path, const CQMString& name, bool upsideDown,
                      SQMIMGInfo& info, std::vector<std::uint8_t>& pixels) override {
    SQMIOHandle* file = nullptr;
    if (drive.Open(&file, path, name, true) != QMIO_OK) return QM_E_OPENFILE;
    QMRESULT r = Header(drive, &file, info);
    if (r == QM_OK) r = Pixels(drive, &file, upsideDown, info, pixels);
    drive.Close(&file);
    return r;
  }

 private:
  static QMRESULT Header(IQMIODrive& drive, SQMIOHandle** file, SQMIMGInfo& info) {
    // The 18 header bytes are read in three parts: the ID length, colour-map type and image type;
    // 5 bytes of colour-map spec; and 10 bytes of image spec.
    std::uint8_t type[3], colourMap[5], image[10];
    if (!QMIMG_ReadAll(drive, file, type, 3) || !QMIMG_ReadAll(drive, file, colourMap, 5) ||
        !QMIMG_ReadAll(drive, file, image, 10))
      return QM_E_FAIL;
    // The ID length and colour-map type must both be 0, so the pixels start right after the header
    // with nothing to skip.
    if (type[0] != 0 || type[1] != 0 || type[2] != kTrueColour) return QM_E_FORMATVARIANT;
    // Little-endian 16-bit fields at header bytes 12–15; for example, bytes 0x00 0x04 give a width
    // of 1024.
    const std::uint32_t width = image[4] | image[5] << 8;
    const std::uint32_t height = image[6] | image[7] << 8;
    EQMIMG_Format format;
    // Byte 8 of the image spec is the depth in bits.
    switch (image[8]) {
      case 16:
        format = QMIMG_X1R5G5B5;
        break;
      case 24:
        format = QMIMG_R8G8B8;
        break;
      case 32:
        format = QMIMG_A8R8G8B8;
        break;
      default:
        return QM_E_FORMATVARIANT;
    }
    // The side limit is checked here, so Pixels allocates at most 4096*4096*4 bytes for raw.
    if (width == 0 || height == 0 || width > QMIMG_MAX_SIDE || height > QMIMG_MAX_SIDE)
      return QM_E_FORMATVARIANT;
    info = {format, width, height};
    return QM_OK;
  }

  static QMRESULT Pixels(IQMIODrive& drive, SQMIOHandle** file, bool upsideDown, const SQMIMGInfo& info,
                         std::vector<std::uint8_t>& pixels) {
    const std::size_t bytes = static_cast<std::size_t>(QMIMG_BytesPerPixel(info.format));
    const std::size_t rowBytes = bytes * info.width;
    std::vector<std::uint8_t> raw(rowBytes * info.height);
    // The whole pixel block is read in one call; a file shorter than width*height*bytes fails.
    if (!QMIMG_ReadAll(drive, file, raw.data(), static_cast<std::uint32_t>(raw.size()))) return QM_E_FAIL;
    pixels.assign(static_cast<std::size_t>(info.width) * info.height * 4, 0);
    for (std::uint32_t y = 0; y < info.height; ++y) {
      const std::uint8_t* in = raw.data() + y * rowBytes;
      // With upsideDown, file row y goes to output row height-1-y; for a height of 4, row 0 lands
      // at row 3.
      const std::uint32_t row = upsideDown ? info.height - 1 - y : y;
      std::uint8_t* out = pixels.data() + static_cast<std::size_t>(row) * info.width * 4;
      for (std::uint32_t x = 0; x < info.width; ++x, in += bytes, out += 4) {
        // 16-bit pixels are little-endian with 5 bits each of blue, green and red from the low
        // end. Each field is shifted left 3, so 31 becomes 248. The top bit is ignored and alpha
        // is set to 255.
        if (bytes == 2) {
          const std::uint32_t v = in[0] | in[1] << 8;
          out[0] = static_cast<std::uint8_t>((v & 0x1F) << 3);
          out[1] = static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3);
          out[2] = static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3);
          out[3] = 255;
        } else {
          // The file already stores blue, green, red in output order. Alpha comes from the fourth
          // byte at 32 bits and is 255 at 24 bits.
          std::memcpy(out, in, 3);
          out[3] = bytes == 4 ? in[3] : 255;
        }
      }
    }
    return QM_OK;
  }
};

}  // namespace

// One shared loader serves every call; it holds no state between calls.
IQMIMGLoader& QMIMG_TargaLoader() {
  static CQMIMGTarga loader;
  return loader;
}
