// The Targa and JPEG readers, through a folder drive, a pack drive and a
// drive of bytes in memory.
#include <gtest/gtest.h>

#include "../drive/DriveTestUtil.h"
#include "ImageMaker.h"
#include "MemoryDrive.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/drive/QMPackDrive.h"
#include "plugins/renderdx/QMIMGLoader.h"

namespace {

// Pixel (x, y) of a 32-bit image as 0xAARRGGBB.
std::uint32_t At(const std::vector<std::uint8_t>& p, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  // Pixels are stored B, G, R, A, four bytes each, row by row from the top.
  const std::uint8_t* q = &p[(y * width + x) * 4];
  return static_cast<std::uint32_t>(q[3]) << 24 | q[2] << 16 | q[1] << 8 | q[0];
}

// Both helpers put the bytes into the memory drive under name, pick the reader by the name's
// extension and answer the reader's code, or the lookup's code when no reader fits.
QMRESULT Header(CMemoryDrive& drive, const std::string& bytes, SQMIMGInfo& info, const char* name = "a.tga") {
  drive.Put(name, bytes);
  QMRESULT r;
  IQMIMGLoader* loader = QMIMG_LoaderFor(name, r);
  return loader ? loader->ReadHeader(drive, "", name, info) : r;
}

QMRESULT Pixels(CMemoryDrive& drive, const std::string& bytes, std::vector<std::uint8_t>& pixels,
                const char* name = "a.tga") {
  drive.Put(name, bytes);
  QMRESULT r;
  IQMIMGLoader* loader = QMIMG_LoaderFor(name, r);
  SQMIMGInfo info;
  return loader ? loader->ReadPixels(drive, "", name, true, info, pixels) : r;
}

// Extensions match regardless of case, a dot in a directory name does not count, and an unknown
// extension answers null with QM_E_FILETYPE in r.
TEST(ImageLoader, PicksTheReaderByExtension) {
  QMRESULT r = 0;
  EXPECT_EQ(QMIMG_LoaderFor("a.Tga", r), &QMIMG_TargaLoader());
  EXPECT_EQ(QMIMG_LoaderFor("dir.x/b.JPG", r), &QMIMG_JpegLoader());
  EXPECT_EQ(QMIMG_LoaderFor("c.png", r), nullptr);
  EXPECT_EQ(r, QM_E_FILETYPE);
  EXPECT_EQ(QMIMG_LoaderFor("noextension", r), nullptr);
}

TEST(ImageLoader, TargaDepthsWidenTo32BitsTopRowFirst) {
  // Top row red, green; bottom row blue, half-transparent white.
  const std::vector<std::uint32_t> image = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
  struct Case {
    int depth;
    EQMIMG_Format format;
    std::uint32_t lastPixel;
  } cases[] = {
      {16, QMIMG_X1R5G5B5, 0xFFF8F8F8u}, {24, QMIMG_R8G8B8, 0xFFFFFFFFu}, {32, QMIMG_A8R8G8B8, 0x80FFFFFFu}};
  // 16-bit files keep five bits a channel, so 0xFF comes back as 0xF8; neither 16 nor 24 bits
  // carry alpha, which reads back as 0xFF, while 32 bits keep the 0x80.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    CMemoryDrive drive;
    SQMIMGInfo info;
    ASSERT_EQ(Header(drive, MakeTarga(2, 2, c.depth, image), info), QM_OK);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, 2u);
    EXPECT_EQ(info.height, 2u);
    std::vector<std::uint8_t> p;
    ASSERT_EQ(Pixels(drive, MakeTarga(2, 2, c.depth, image), p), QM_OK);
    // 2 x 2 pixels at four bytes each make 16 bytes, whatever the file's depth.
    ASSERT_EQ(p.size(), 16u);
    EXPECT_EQ(At(p, 2, 0, 0), c.depth == 16 ? 0xFFF80000u : 0xFFFF0000u);
    EXPECT_EQ(At(p, 2, 1, 0), c.depth == 16 ? 0xFF00F800u : 0xFF00FF00u);
    EXPECT_EQ(At(p, 2, 1, 1), c.lastPixel);
  }
}

TEST(ImageLoader, TargaWithoutTurningKeepsTheFileOrder) {
  CMemoryDrive drive;
  drive.Put("a.tga", MakeTarga(1, 2, 32, {0xFF000001u, 0xFF000002u}));
  SQMIMGInfo info;
  std::vector<std::uint8_t> p;
  // With turning off the rows stay in file order; MakeTarga writes the bottom row first, so pixel
  // (0, 0) is the second given pixel.
  ASSERT_EQ(QMIMG_TargaLoader().ReadPixels(drive, "", "a.tga", false, info, p), QM_OK);
  EXPECT_EQ(At(p, 1, 0, 0), 0xFF000002u) << "the file's first row is the image's bottom row";
}

TEST(ImageLoader, BadTargaFilesAnswerTheirCodes) {
  const std::string good = MakeTarga(2, 2, 24, std::vector<std::uint32_t>(4, 0xFF123456u));
  struct Case {
    const char* what;
    std::string bytes;
    QMRESULT header;  // and the pixel pass
    QMRESULT pixels;
  } cases[] = {
      {"empty", "", QM_E_FAIL, QM_E_FAIL},
      {"short header", good.substr(0, 12), QM_E_FAIL, QM_E_FAIL},
      {"pixels cut short", good.substr(0, good.size() - 1), QM_OK, QM_E_FAIL},
      {"header lies about the size", TargaHeader(0, 0, 2, 64, 64, 24) + good.substr(18), QM_OK, QM_E_FAIL},
      {"compressed 16-bit", TargaHeader(0, 0, 10, 2, 2, 16) + std::string(8, '\0'), QM_E_FORMATVARIANT,
       QM_E_FORMATVARIANT},
      {"colour-mapped", TargaHeader(0, 1, 1, 2, 2, 8), QM_E_FORMATVARIANT, QM_E_FORMATVARIANT},
      {"identification field", TargaHeader(5, 0, 2, 2, 2, 24), QM_E_FORMATVARIANT, QM_E_FORMATVARIANT},
      {"8 bits deep", TargaHeader(0, 0, 2, 2, 2, 8) + std::string(4, '\0'), QM_E_FORMATVARIANT,
       QM_E_FORMATVARIANT},
      {"zero width", TargaHeader(0, 0, 2, 0, 2, 24), QM_E_FORMATVARIANT, QM_E_FORMATVARIANT},
      {"huge", TargaHeader(0, 0, 2, 65535, 65535, 32), QM_E_FORMATVARIANT, QM_E_FORMATVARIANT},
  };
  // The header pass reads only the header, so a file whose pixels are short or whose header claims
  // 64 x 64 over 2 x 2 of data passes it and fails only the pixel pass; the other bad files fail
  // both.
  for (const Case& c : cases) {
    CMemoryDrive drive;
    SQMIMGInfo info;
    std::vector<std::uint8_t> p;
    EXPECT_EQ(Header(drive, c.bytes, info), c.header) << c.what;
    EXPECT_EQ(Pixels(drive, c.bytes, p), c.pixels) << c.what;
    // Every failing path, in either pass, must close the file it opened.
    EXPECT_EQ(drive.GetOpenCount(), 0u) << c.what << ": file left open";
  }
  CMemoryDrive drive;
  SQMIMGInfo info;
  // A file absent from the drive answers QM_E_OPENFILE rather than QM_E_FAIL.
  EXPECT_EQ(QMIMG_TargaLoader().ReadHeader(drive, "", "missing.tga", info), QM_E_OPENFILE);
}

class ImageFilesTest : public ::testing::Test {
 protected:
  // A 2 x 2 picture in both formats, in a folder and in a pack.
  void SetUp() override {
    // The Targa and JPEG are written to the scratch folder and packed into pack.qmp from those
    // same bytes, so both drives hold identical files.
    PutFile(dir_.Path() + "textures/red.tga", MakeTarga(2, 2, 32, image_));
    PutFile(dir_.Path() + "textures/red.jpg", MakeJpeg(16, 8, Stripes()));
    ASSERT_TRUE(
        MakeZip(dir_.Path() + "pack.qmp", {{"textures/red.tga", GetFile(dir_.Path() + "textures/red.tga")},
                                           {"textures/red.jpg", GetFile(dir_.Path() + "textures/red.jpg")}}));
    ASSERT_EQ(folder_.Mount(dir_.Path().c_str()), QMIO_OK);
    ASSERT_EQ(pack_.Mount((dir_.Path() + "pack.qmp").c_str()), QMIO_OK);
  }
  // Left half red, right half blue: sharp edges survive JPEG well enough at 4:4:4.
  static std::vector<std::uint32_t> Stripes() {
    // Columns 0 to 7 are red and 8 to 15 blue on every row.
    std::vector<std::uint32_t> p(16 * 8);
    for (std::uint32_t y = 0; y < 8; ++y)
      for (std::uint32_t x = 0; x < 16; ++x) p[y * 16 + x] = x < 8 ? 0xFF0000u : 0x0000FFu;
    return p;
  }

  CScratchDir dir_;
  CQMFolderDrive folder_;
  CQMPackDrive pack_;
  // The second pixel has alpha 0, which the folder and pack test expects back unchanged.
  const std::vector<std::uint32_t> image_ = {0xFFFF0000u, 0x00FF00FFu, 0xFF00FF00u, 0xFF0000FFu};
};

TEST_F(ImageFilesTest, ReadTheSamePicturesFromAFolderAndAPack) {
  for (IQMIODrive* drive : {static_cast<IQMIODrive*>(&folder_), static_cast<IQMIODrive*>(&pack_)}) {
    SCOPED_TRACE(drive == &folder_ ? "folder" : "pack");
    SQMIMGInfo info;
    std::vector<std::uint8_t> p;
    // The directory and name are given in other case and with a backslash, and both drives still
    // find textures/red.tga.
    ASSERT_EQ(QMIMG_TargaLoader().ReadPixels(*drive, "TEXTURES\\", "Red.tga", true, info, p), QM_OK);
    EXPECT_EQ(At(p, 2, 1, 0), 0x00FF00FFu);
    EXPECT_EQ(At(p, 2, 1, 1), 0xFF0000FFu);

    ASSERT_EQ(QMIMG_JpegLoader().ReadHeader(*drive, "textures/", "red.jpg", info), QM_OK);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    ASSERT_EQ(QMIMG_JpegLoader().ReadPixels(*drive, "textures/", "red.jpg", true, info, p), QM_OK);
    ASSERT_EQ(p.size(), 16u * 8 * 4);
    // JPEG is lossy, so pixels away from the stripes' edge at column 8 are checked against ranges:
    // column 2 is red and column 13 blue. JPEG has no alpha, and the reader gives 255.
    const std::uint32_t left = At(p, 16, 2, 1), right = At(p, 16, 13, 6);
    EXPECT_GE(left >> 16 & 0xFF, 240u);
    EXPECT_LE(left & 0xFF, 16u);
    EXPECT_GE(right & 0xFF, 240u);
    EXPECT_LE(right >> 16 & 0xFF, 16u);
    EXPECT_EQ(left >> 24, 255u);
    EXPECT_EQ(drive->GetOpenCount(), 0u);
  }
}

TEST_F(ImageFilesTest, JpegReaderChecksTheSignatureAndSurvivesDamage) {
  const std::string jpeg = GetFile(dir_.Path() + "textures/red.jpg");
  struct Case {
    const char* what;
    std::string bytes;
    QMRESULT header;
  } cases[] = {
      {"a Targa named .jpg", MakeTarga(2, 2, 24, std::vector<std::uint32_t>(4, 0)), QM_E_FILETYPE},
      {"two bytes", "\xFF\xD8", QM_E_FAIL},
      {"signature only", std::string("\xFF\xD8\xFF", 3), QM_E_FAIL},
      {"cut after the header", jpeg.substr(0, 40), QM_E_FAIL},
  };
  // Besides its header code, each case must fail the pixel pass as well and leave no file open.
  for (const Case& c : cases) {
    CMemoryDrive drive;
    drive.Put("x.jpg", c.bytes);
    SQMIMGInfo info;
    std::vector<std::uint8_t> p;
    EXPECT_EQ(QMIMG_JpegLoader().ReadHeader(drive, "", "x.jpg", info), c.header) << c.what;
    EXPECT_NE(QMIMG_JpegLoader().ReadPixels(drive, "", "x.jpg", true, info, p), QM_OK) << c.what;
    EXPECT_EQ(drive.GetOpenCount(), 0u) << c.what;
  }
  // Cut in the middle of the picture data: decoded or refused, never out of bounds.
  CMemoryDrive drive;
  // Half the bytes may still decode; only the size of any result is checked.
  drive.Put("half.jpg", jpeg.substr(0, jpeg.size() / 2));
  SQMIMGInfo info;
  std::vector<std::uint8_t> p;
  if (QMIMG_JpegLoader().ReadPixels(drive, "", "half.jpg", true, info, p) == QM_OK) {
    EXPECT_EQ(p.size(), static_cast<std::size_t>(info.width) * info.height * 4);
  }
}

TEST_F(ImageFilesTest, JpegMetadataNeverReachesTheDecoder) {
  const std::string plain = GetFile(dir_.Path() + "textures/red.jpg");
  // A segment is 0xFF, the marker, then a big-endian length counting its own two bytes plus the
  // body, so the 14-byte comment body gives a length of 16.
  auto segment = [](std::uint8_t marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
  };
  // EXIF with a nonsense directory, an ICC profile fragment and a comment, right after the signature.
  const std::string exif =
      segment(0xE1, std::string("Exif\0\0II*\0\xFF\xFF\xFF\x7F", 14) + std::string(40, '\xEE'));
  const std::string icc = segment(0xE2, "ICC_PROFILE" + std::string(20, '\x01'));
  const std::string comment = segment(0xFE, "made by a test");
  // The three segments go right after the two-byte signature.
  const std::string dressed = plain.substr(0, 2) + exif + icc + comment + plain.substr(2);

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(dressed.data());
  const std::vector<SQMIMGRange> kept =
      QMIMG_JpegKeptRanges(bytes, static_cast<std::uint32_t>(dressed.size()));
  // Only the signature and everything after the metadata are kept: two ranges, the second starting
  // past the three segments and running to the end.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].offset, 0u);
  EXPECT_EQ(kept[0].length, 2u);
  EXPECT_EQ(kept[1].offset, 2 + exif.size() + icc.size() + comment.size());
  EXPECT_EQ(kept[1].length, plain.size() - 2);

  CMemoryDrive drive;
  drive.Put("plain.jpg", plain);
  drive.Put("dressed.jpg", dressed);
  SQMIMGInfo info;
  std::vector<std::uint8_t> expected, actual, fromMemory;
  ASSERT_EQ(QMIMG_JpegLoader().ReadPixels(drive, "", "plain.jpg", true, info, expected), QM_OK);
  ASSERT_EQ(QMIMG_JpegLoader().ReadPixels(drive, "", "dressed.jpg", true, info, actual), QM_OK);
  // The dressed file decodes to the same pixels as the plain one, both through the drive and from
  // memory.
  EXPECT_EQ(actual, expected);
  ASSERT_EQ(QMIMG_DecodeJpeg(bytes, static_cast<std::uint32_t>(dressed.size()), true, info, fromMemory),
            QM_OK);
  EXPECT_EQ(fromMemory, expected);

  // The walk steps over what the decoder steps over: stray bytes, fill bytes and
  // unknown markers, which carry no length.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::uint32_t> kept;  // offset, length, offset, length, ...
  } cases[] = {
      {"unknown marker before EXIF",
       std::string("\xFF\xD8\xFF\x2B\xFF\xE1\x00\x04xy\xFF\xDAscan", 16),
       {0, 4, 10, 6}},
      {"stray bytes and fill before a comment",
       std::string("\xFF\xD8junk\xFF\xFF\xFE\x00\x03z\xFF\xD9", 15),
       {0, 7, 12, 3}},
      {"metadata running past the end", std::string("\xFF\xD8\xFF\xE1\xFF\xF0tail", 10), {0, 2}},
      {"metadata length cut by the end", std::string("\xFF\xD8\xFF\xED\x00", 5), {0, 2}},
      {"a table running past the end", std::string("\xFF\xD8\xFF\xDB\xFF\xF0tail", 10), {0, 10}},
      {"metadata among the scans",
       std::string("\xFF\xD8\xFF\xDA\x00\x02sc\xFF\x00\xFF\xE1\x00\x02\xFF\xD9", 16),
       {0, 10, 14, 2}},
  };
  // Each case's kept ranges are flattened into offset and length pairs to compare with its list.
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    for (const SQMIMGRange& r : QMIMG_JpegKeptRanges(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                                     static_cast<std::uint32_t>(c.bytes.size()))) {
      got.push_back(r.offset);
      got.push_back(r.length);
    }
    EXPECT_EQ(got, c.kept) << c.what;
  }
}

}  // namespace
