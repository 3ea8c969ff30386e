/*
 * Tests the pack drive, which mounts a zip archive made with the helpers and serves its entries
 * read-only. The fixture writes a pack with a deflated entry, a stored entry whose name holds a
 * backslash, an empty entry and a folder entry, and mounts it before each test. The tests cover
 * lookup whatever the case and separators, the exact bounds of Seek, codes for refused and
 * unsupported calls, mounts that fail on broken archives, and entries whose damage shows only on
 * Open. They also chain pack and folder drives in both orders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DriveTestUtil.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/drive/QMPackDrive.h"

namespace {

// Letters step by 7 modulo 26, so neighbouring bytes always differ: A, H, O, V, C and so on.
std::string Pattern(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('A' + (i * 7) % 26);
  return s;
}

// Writes v least significant byte first, the order zip headers use: 0x01020304 becomes 04 03 02
// 01.
void Put32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Rewrites the sizes of the pack's one entry in both its local header and
// the central directory, as a damaged or forged pack would carry them.
std::string ForgeSizes(std::string zip, std::uint32_t compressed, std::uint32_t uncompressed) {
  // The first match of each signature is taken, so this fits a pack with one entry. The local
  // header holds compressed and uncompressed sizes at 18 and 22, the central directory at 20 and
  // 24.
  const std::size_t local = zip.find("PK\x03\x04");
  const std::size_t central = zip.find("PK\x01\x02");
  Put32(zip, local + 18, compressed);
  Put32(zip, local + 22, uncompressed);
  Put32(zip, central + 20, compressed);
  Put32(zip, central + 24, uncompressed);
  return zip;
}

class PackDriveTest : public ::testing::Test {
protected:
  void SetUp() override {
    pack = dir.Path() + "common.qmp";
    // The backslash name, the empty file and the folder entry "textures/" each cover a lookup case
    // in the tests below.
    ASSERT_TRUE(MakeZip(pack, {
                                  {"textures/intro.tga", Pattern(5000), true},
                                  {"Fonts\\Kerid5.FNT", "glyphs", false},
                                  {"ini/options.ini", "", true},
                                  {"textures/", "", false},
                              }));
    ASSERT_EQ(drive.Mount(pack.c_str()), QMIO_OK);
  }

  // Works on any drive, so chained drives can be read through the first one. A failed Open returns
  // its code as text, such as "<open 3>", which lets tests compare refusals as strings.
  std::string ReadAll(IQMIODrive& d, const CQMIOPath& path, const char* name) {
    SQMIOHandle* h = nullptr;
    const QMIORESULT r = d.Open(&h, path, name, true);
    if (r != QMIO_OK) return "<open " + std::to_string(r) + ">";
    std::string out;
    char block[13];
    std::uint32_t n = 0;
    while (d.Read(&h, block, sizeof block, n) == QMIO_OK) out.append(block, n);
    d.Close(&h);
    return out;
  }

  CScratchDir dir;
  std::string pack;
  CQMPackDrive drive;
};

}  // namespace

TEST_F(PackDriveTest, FindsEntriesWhateverTheirCaseAndSeparators) {
  EXPECT_EQ(ReadAll(drive, "Textures\\", "INTRO.tga"), Pattern(5000));
  EXPECT_EQ(ReadAll(drive, "textures/", "intro.tga"), Pattern(5000));
  EXPECT_EQ(ReadAll(drive, "fonts/", "kerid5.fnt"), "glyphs");  // stored with '\'
  EXPECT_EQ(ReadAll(drive, "FONTS\\", "Kerid5.fnt"), "glyphs");
  EXPECT_EQ(ReadAll(drive, "", "ini\\options.ini"), "");
  // A folder entry gives the same code as an entry that is not there.
  EXPECT_EQ(ReadAll(drive, "textures/", ""), "<open 11>") << "a folder entry is no file";
  EXPECT_EQ(ReadAll(drive, "textures/", "missing.tga"), "<open 11>");
  EXPECT_EQ(drive.GetOpenCount(), 0u);
}

TEST_F(PackDriveTest, ReadAtTheEndAndTheExactSeekBounds) {
  SQMIOHandle* h = nullptr;
  ASSERT_EQ(drive.Open(&h, "fonts/", "kerid5.fnt", true), QMIO_OK);
  EXPECT_EQ(h->kind, QMIO_KIND_PACK);
  // "glyphs" is 6 bytes.
  EXPECT_EQ(h->size, 6);
  EXPECT_EQ(drive.GetOpenCount(), 1u);

  // Each row first seeks to start, then applies offset from origin, and checks the code and the
  // position reached.
  struct Case {
    std::int32_t start;  // position before the seek
    std::int32_t offset;
    std::uint32_t origin;
    QMIORESULT want;
    std::int32_t after;  // position afterwards
  } cases[] = {
      {2, 0, QMIO_SEEK_START, QMIO_OK, 0},        {2, 5, QMIO_SEEK_START, QMIO_OK, 5},
      {2, 6, QMIO_SEEK_START, QMIO_E_SEEK, 2},    {2, -1, QMIO_SEEK_START, QMIO_E_SEEK, 2},
      {2, 0, QMIO_SEEK_END, QMIO_OK, 6},          {2, -6, QMIO_SEEK_END, QMIO_OK, 0},
      {2, -7, QMIO_SEEK_END, QMIO_E_SEEK, 2},     {2, 1, QMIO_SEEK_END, QMIO_E_SEEK, 2},
      {2, 4, QMIO_SEEK_CURRENT, QMIO_OK, 6},      {2, 5, QMIO_SEEK_CURRENT, QMIO_E_SEEK, 2},
      {2, -2, QMIO_SEEK_CURRENT, QMIO_OK, 0},     {2, -3, QMIO_SEEK_CURRENT, QMIO_E_SEEK, 2},
      {2, INT32_MIN, QMIO_SEEK_CURRENT, QMIO_E_SEEK, 2},
      {2, INT32_MIN, QMIO_SEEK_END, QMIO_E_SEEK, 2},
      {2, -1, 9, QMIO_E_SEEK, 2},                 {2, 3, 9, QMIO_OK, 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(drive.Seek(&h, c.start, QMIO_SEEK_START), QMIO_OK);
    EXPECT_EQ(drive.Seek(&h, c.offset, c.origin), c.want)
        << "offset " << c.offset << " origin " << c.origin;
    std::uint32_t pos = 99;
    EXPECT_EQ(drive.Tell(&h, pos), QMIO_OK);
    EXPECT_EQ(pos, static_cast<std::uint32_t>(c.after)) << "offset " << c.offset << " origin " << c.origin;
  }

  // -2 from the end is position 4. Asking for 8 bytes yields the last two, "hs", with QMIO_OK.
  ASSERT_EQ(drive.Seek(&h, -2, QMIO_SEEK_END), QMIO_OK);
  char buf[8];
  std::uint32_t n = 0;
  EXPECT_EQ(drive.Read(&h, buf, 8, n), QMIO_OK);
  EXPECT_EQ(std::string(buf, n), "hs");
  // n is preset to 5 to show it is set to 0 at the end.
  n = 5;
  EXPECT_EQ(drive.Read(&h, buf, 8, n), QMIO_EOF);
  EXPECT_EQ(n, 0u);
  std::uint8_t b;
  EXPECT_EQ(drive.ReadByte(&h, b), QMIO_EOF);
  EXPECT_EQ(drive.Close(&h), QMIO_OK);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
}

TEST_F(PackDriveTest, ReadOnlyDriveCodes) {
  CQMPackDrive unmounted;
  SQMIOHandle* h = nullptr;
  SQMIOHandle* none = nullptr;
  ASSERT_EQ(drive.Open(&h, "fonts/", "kerid5.fnt", true), QMIO_OK);
  SQMIOFileRef ref("fonts/", "kerid5.fnt");
  QMIOFindHandle find = nullptr;
  CQMString name;
  SQMIOFileInfo info;
  std::uint32_t n = 0;
  char buf[4];

  // Calls run in written order, so "Mount while open" is checked while h is still open.
  ExpectCodes({
      {"unmounted Open", unmounted.Open(&none, "", "x", true), QMIO_E_NOTMOUNTED},
      {"unmounted Read", unmounted.Read(&h, buf, 1, n), QMIO_E_NOTMOUNTED},
      {"unmounted Seek", unmounted.Seek(&h, 0, 0), QMIO_E_NOTMOUNTED},
      {"writable Open of an existing entry", drive.Open(&none, "fonts/", "kerid5.fnt", false),
       QMIO_E_NOTSUPPORTED},
      {"Open into a set variable", drive.Open(&h, "fonts/", "kerid5.fnt", true), QMIO_E_HANDLEINUSE},
      {"Create", drive.Create(&none, "", "x"), QMIO_E_NOTSUPPORTED},
      {"Write", drive.Write(&h, "x", 1), QMIO_E_NOTSUPPORTED},
      {"WriteFile", drive.WriteFile("", "x", "x", 1), QMIO_E_NOTSUPPORTED},
      {"Copy", drive.Copy(ref, ref, true), QMIO_E_NOTSUPPORTED},
      {"FindFirst", drive.FindFirst(find, name, ref), QMIO_E_NOTSUPPORTED},
      {"FindNext", drive.FindNext(find, name), QMIO_E_NOTSUPPORTED},
      {"FindClose", drive.FindClose(find), QMIO_E_NOTSUPPORTED},
      {"GetFileInfo", drive.GetFileInfo(info, ref), QMIO_E_NOTSUPPORTED},
      {"Read null", drive.Read(&none, buf, 1, n), QMIO_E_NULLARG},
      {"Close null", drive.Close(&none), QMIO_E_NULLHANDLE},
      {"Mount while open", drive.Mount(pack.c_str()), QMIO_E_FILESOPEN},
  });
  EXPECT_EQ(drive.GetOpenCount(), 1u);
  drive.Close(&h);
}

TEST_F(PackDriveTest, BrokenPacksFailToMount) {
  const std::string good = GetFile(pack);
  PutFile(dir.Path() + "truncated.qmp", good.substr(0, good.size() / 2));
  PutFile(dir.Path() + "text.qmp", "this is not a zip archive at all");
  PutFile(dir.Path() + "empty.qmp", "");
  // Covers an empty path, half an archive, plain text, an empty file, a missing file and the
  // scratch folder itself.
  const std::string tries[] = {"", dir.Path() + "truncated.qmp", dir.Path() + "text.qmp",
                               dir.Path() + "empty.qmp", dir.Path() + "missing.qmp", dir.Path()};
  for (const std::string& p : tries) {
    CQMPackDrive d;
    EXPECT_EQ(d.Mount(p.c_str()), QMIO_E_MOUNT) << p;
    // A failed mount leaves the drive unmounted.
    EXPECT_FALSE(d.IsMounted()) << p;
  }
  // Case and separators of the pack path itself are mapped as well.
  CQMPackDrive d;
  // The pack path itself is matched without regard to case, so COMMON.QMP finds common.qmp.
  EXPECT_EQ(d.Mount((dir.Path() + "COMMON.QMP").c_str()), QMIO_OK);
}

TEST(PackDriveDamage, DamagedEntriesOpenAsNotFoundAndStopTheChain) {
  CScratchDir dir;
  const std::string body = Pattern(3000);
  ASSERT_TRUE(MakeZip(dir.Path() + "stored.qmp", {{"a.bin", body, false}}));
  ASSERT_TRUE(MakeZip(dir.Path() + "deflated.qmp", {{"a.bin", body, true}}));
  const std::string stored = GetFile(dir.Path() + "stored.qmp");
  const std::string deflated = GetFile(dir.Path() + "deflated.qmp");

  std::string badCrc = stored;
  // Flipping bit 0x20 turns one letter of the stored data to lower case. Sizes stay the same and
  // only the CRC disagrees.
  badCrc[badCrc.find(body) + 1000] ^= 0x20;
  // The first "a.bin" is the name in the local header, and the compressed stream follows it. Bytes
  // 10 to 39 of the stream are overwritten.
  const std::size_t streamAt = deflated.find("a.bin") + 5;  // after the local header's name
  std::string badStream = deflated;
  for (std::size_t i = streamAt + 10; i < streamAt + 40; ++i) badStream[i] = '\xAA';
  // The whole archive's size serves as an upper bound for the compressed stream; a tenth of it
  // against 60 MiB gives a ratio the drive must refuse.
  const std::uint32_t csize = static_cast<std::uint32_t>(deflated.size());

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CRC mismatch", badCrc},
      {"damaged deflate stream", badStream},
      {"stored entry longer than its data", ForgeSizes(stored, 3000, 3100)},
      {"stored entry shorter than its data", ForgeSizes(stored, 3000, 2900)},
      {"entry larger than any pack", ForgeSizes(stored, 3000, 0xFFFFFFF0u)},
      {"entry beyond the deflate ratio", ForgeSizes(deflated, csize / 10, 60u * 1024 * 1024)},
      {"stored size beyond the pack", ForgeSizes(stored, 0x7FFFFFFF, 3000)},
  };

  // The same file in the next drive of the chain must not be used instead.
  CScratchDir backup;
  // The chain holds its own a.bin, so falling back to the chain would open it instead of failing.
  PutFile(backup.Path() + "a.bin", "from chain");
  CQMFolderDrive next;
  ASSERT_EQ(next.Mount(backup.Path().c_str()), QMIO_OK);

  for (const Case& c : cases) {
    PutFile(dir.Path() + "case.qmp", c.bytes);
    CQMPackDrive d;
    ASSERT_EQ(d.Mount((dir.Path() + "case.qmp").c_str()), QMIO_OK) << c.what;
    d.SetSubDrive(&next, 0);
    SQMIOHandle* h = nullptr;
    // Each damaged entry must give not found with no handle in either drive, proving the chain was
    // not used instead.
    EXPECT_EQ(d.Open(&h, "", "a.bin", true), QMIO_E_NOTFOUND) << c.what;
    EXPECT_EQ(h, nullptr) << c.what;
    EXPECT_EQ(d.GetOpenCount(), 0u) << c.what;
    EXPECT_EQ(next.GetOpenCount(), 0u) << c.what;
  }
  // And the intact packs do open.
  for (const char* p : {"stored.qmp", "deflated.qmp"}) {
    CQMPackDrive d;
    ASSERT_EQ(d.Mount((dir.Path() + p).c_str()), QMIO_OK);
    SQMIOHandle* h = nullptr;
    ASSERT_EQ(d.Open(&h, "", "A.BIN", true), QMIO_OK) << p;
    // The handle exposes the entry's bytes through data, size bytes long.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h->data), h->size), body);
    d.Close(&h);
  }
}

TEST_F(PackDriveTest, FolderFirstThenPackThroughTheChain) {
  CQMFolderDrive folder;
  CScratchDir root;
  ASSERT_EQ(folder.Mount(root.Path().c_str()), QMIO_OK);
  // The folder drive comes first and the pack is searched only for files the folder lacks.
  ASSERT_EQ(folder.SetSubDrive(&drive, 0), QMIO_OK);
  PutFile(root.Path() + "fonts/kerid5.fnt", "loose file");

  // The loose file in the folder hides the pack's entry of the same name.
  EXPECT_EQ(ReadAll(folder, "fonts\\", "Kerid5.fnt"), "loose file");
  EXPECT_EQ(ReadAll(folder, "textures\\", "intro.tga"), Pattern(5000));

  // Every handle operation on the first drive reaches the pack.
  SQMIOHandle* h = nullptr;
  ASSERT_EQ(folder.Open(&h, "textures/", "intro.tga", true), QMIO_OK);
  EXPECT_EQ(h->owner, &drive);
  EXPECT_EQ(drive.GetOpenCount(), 1u);
  EXPECT_EQ(folder.GetOpenCount(), 0u);
  // 4990 lies within the 5000-byte entry; ReadByte then returns byte 4990 of the pattern.
  EXPECT_EQ(folder.Seek(&h, 4990, QMIO_SEEK_START), QMIO_OK);
  std::uint32_t pos = 0;
  EXPECT_EQ(folder.Tell(&h, pos), QMIO_OK);
  EXPECT_EQ(pos, 4990u);
  std::uint8_t b = 0;
  EXPECT_EQ(folder.ReadByte(&h, b), QMIO_OK);
  EXPECT_EQ(b, static_cast<std::uint8_t>(Pattern(5000)[4990]));
  // Through the folder drive, writing to a pack handle gives QMIO_E_READONLY, unlike the
  // QMIO_E_NOTSUPPORTED the pack gives when called directly.
  EXPECT_EQ(folder.Write(&h, "x", 1), QMIO_E_READONLY);
  EXPECT_EQ(folder.Close(&h), QMIO_OK);
  EXPECT_EQ(drive.GetOpenCount(), 0u);

  // Extraction: with the pack kind in the mask the entry is copied out.
  ASSERT_EQ(folder.SetSubDrive(&drive, QMIO_KIND_PACK), QMIO_OK);
  ASSERT_EQ(folder.Open(&h, "textures/", "intro.tga", true), QMIO_OK);
  EXPECT_EQ(h->owner, &folder);
  folder.Close(&h);
  EXPECT_EQ(GetFile(root.Path() + "textures/intro.tga"), Pattern(5000));
  EXPECT_EQ(drive.GetOpenCount(), 0u);
}

TEST_F(PackDriveTest, PackCannotExtractFromItsChain) {
  CQMPackDrive second;
  const std::string other = dir.Path() + "other.qmp";
  ASSERT_TRUE(MakeZip(other, {{"only/here.txt", "second pack", true}}));
  ASSERT_EQ(second.Mount(other.c_str()), QMIO_OK);
  ASSERT_EQ(drive.SetSubDrive(&second, 0), QMIO_OK);
  EXPECT_EQ(ReadAll(drive, "only/", "here.txt"), "second pack");
  ASSERT_EQ(drive.SetSubDrive(&second, QMIO_KIND_PACK), QMIO_OK);
  // With the pack kind in its mask, the first pack fails to open the entry found in the second
  // pack and leaves no handle open there.
  EXPECT_EQ(ReadAll(drive, "only/", "here.txt"), "<open 3>");
  EXPECT_EQ(second.GetOpenCount(), 0u);
}
