/*
 * Tests the folder-backed drive through its public calls. Each test gets its own scratch folder
 * with a drive mounted on it, then compares what the drive reports with the bytes the helpers read
 * straight from disk. The tests cover opening through paths whose case and separators differ from
 * the disk, reading, seeking and telling, the result code of each refused call, creating and
 * whole-file replacing writes, copying, wildcard search and file info. They also check that a
 * second drive set with SetSubDrive is searched only when the folder lacks a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DriveTestUtil.h"
#include "engine/drive/QMFolderDrive.h"

namespace {

class FolderDriveTest : public ::testing::Test {
protected:
  // A fatal failure inside SetUp stops gtest from running the test body, so no test runs against
  // an unmounted drive.
  void SetUp() override { ASSERT_EQ(drive.Mount(dir.Path().c_str()), QMIO_OK); }

  // Opens read-only and keeps calling Read until it returns anything but QMIO_OK. For a 10-byte
  // file the reads return 7, then 3, then QMIO_EOF with nothing appended. A failed Open gives the
  // text "<open failed>" instead of throwing.
  std::string ReadAll(const CQMIOPath& path, const char* name) {
    SQMIOHandle* h = nullptr;
    if (drive.Open(&h, path, name, true) != QMIO_OK) return "<open failed>";
    std::string out;
    char block[7];  // odd size: reads straddle every boundary
    std::uint32_t n = 0;
    while (drive.Read(&h, block, sizeof block, n) == QMIO_OK) out.append(block, n);
    drive.Close(&h);
    return out;
  }

  CScratchDir dir;
  CQMFolderDrive drive;
};

}  // namespace

TEST_F(FolderDriveTest, ReadsSeeksAndTellsThroughMixedCasePaths) {
  PutFile(dir.Path() + "Data/sub/file.bin", "0123456789");
  SQMIOHandle* h = nullptr;
  // On disk the file is Data/sub/file.bin; here the folder is spelled with a backslash and other
  // case, and the name is upper case.
  ASSERT_EQ(drive.Open(&h, "DATA\\Sub/", "FILE.BIN", true), QMIO_OK);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->kind, QMIO_KIND_FOLDER);
  EXPECT_EQ(h->size, 10);
  // Counts only the handles this drive has open.
  EXPECT_EQ(drive.GetOpenCount(), 1u);

  char buf[16] = {};
  std::uint32_t n = 0;
  EXPECT_EQ(drive.Read(&h, buf, 4, n), QMIO_OK);
  EXPECT_EQ(std::string(buf, n), "0123");
  std::uint8_t b = 0;
  // Continues from position 4, where the 4-byte Read left off.
  EXPECT_EQ(drive.ReadByte(&h, b), QMIO_OK);
  EXPECT_EQ(b, '4');
  std::uint32_t pos = 0;
  EXPECT_EQ(drive.Tell(&h, pos), QMIO_OK);
  EXPECT_EQ(pos, 5u);

  // From the end of the 10-byte file, -3 lands on 7. The next Read asks for 16 bytes, gets the 3
  // that remain and still returns QMIO_OK.
  EXPECT_EQ(drive.Seek(&h, -3, QMIO_SEEK_END), QMIO_OK);
  EXPECT_EQ(drive.Read(&h, buf, 16, n), QMIO_OK);
  EXPECT_EQ(std::string(buf, n), "789");
  // Exactly at the end: no bytes, code 26, count 0.
  n = 99;
  // n was set to 99 so the check proves Read writes 0 at the end rather than leaving the count
  // alone.
  EXPECT_EQ(drive.Read(&h, buf, 16, n), QMIO_EOF);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(drive.ReadByte(&h, b), QMIO_EOF);

  EXPECT_EQ(drive.Seek(&h, 2, QMIO_SEEK_START), QMIO_OK);
  EXPECT_EQ(drive.Seek(&h, 3, QMIO_SEEK_CURRENT), QMIO_OK);
  EXPECT_EQ(drive.Tell(&h, pos), QMIO_OK);
  EXPECT_EQ(pos, 5u);
  EXPECT_EQ(drive.Seek(&h, 0, QMIO_SEEK_END), QMIO_OK);
  // A seek to the end followed by a 1-byte read gives QMIO_EOF, the same as reading past the last
  // byte.
  EXPECT_EQ(drive.Read(&h, buf, 1, n), QMIO_EOF);
  // A folder file may be positioned past its end, never before its start.
  EXPECT_EQ(drive.Seek(&h, 100, QMIO_SEEK_START), QMIO_OK);
  EXPECT_EQ(drive.Seek(&h, -1, QMIO_SEEK_START), QMIO_E_SEEK);
  // Unknown origins move nothing; -1 is the one offset they refuse.
  EXPECT_EQ(drive.Seek(&h, 4, QMIO_SEEK_START), QMIO_OK);
  // Origin 7 is neither start, current nor end; the call returns QMIO_OK, and the Tell below shows
  // the position still at 4.
  EXPECT_EQ(drive.Seek(&h, 3, 7), QMIO_OK);
  EXPECT_EQ(drive.Seek(&h, -1, 7), QMIO_E_SEEK);
  EXPECT_EQ(drive.Tell(&h, pos), QMIO_OK);
  EXPECT_EQ(pos, 4u);

  EXPECT_EQ(drive.Close(&h), QMIO_OK);
  // Close clears the caller's variable as well as releasing the handle.
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
}

TEST_F(FolderDriveTest, EmptyFileReadsAsEndOfFile) {
  PutFile(dir.Path() + "empty.txt", "");
  SQMIOHandle* h = nullptr;
  // An empty folder path names the drive's root folder itself.
  ASSERT_EQ(drive.Open(&h, "", "empty.txt", true), QMIO_OK);
  char c;
  std::uint32_t n = 7;
  // n starts at 7 to show that a read at end of file writes 0 into the count.
  EXPECT_EQ(drive.Read(&h, &c, 1, n), QMIO_EOF);
  EXPECT_EQ(n, 0u);
  drive.Close(&h);
}

// The braced list is evaluated in written order before ExpectCodes sees it. "Mount with a file
// open" therefore runs while h is still open, which is the case it needs.
TEST_F(FolderDriveTest, ResultCodesOfRefusedCalls) {
  PutFile(dir.Path() + "f.txt", "abc");
  // The unmounted drive is handed the mounted drive's handle h, so these rows show the mount check
  // comes before any handle check.
  CQMFolderDrive unmounted;
  SQMIOHandle* none = nullptr;
  SQMIOHandle* h = nullptr;
  ASSERT_EQ(drive.Open(&h, "", "f.txt", true), QMIO_OK);
  // Kept so that after the table the test can prove the refused Open and Create left h pointing at
  // the same handle.
  SQMIOHandle* const held = h;
  char buf[4];
  std::uint32_t n = 0, pos = 0;
  std::uint8_t b = 0;

  // Rows pair each call with the code it must return, and the first text names the row in a
  // failure message.
  ExpectCodes({
      {"unmounted Open", unmounted.Open(&none, "", "f.txt", true), QMIO_E_NOTMOUNTED},
      {"unmounted Create", unmounted.Create(&none, "", "g.txt"), QMIO_E_NOTMOUNTED},
      {"unmounted Read", unmounted.Read(&h, buf, 1, n), QMIO_E_NOTMOUNTED},
      {"unmounted Write", unmounted.Write(&h, buf, 1), QMIO_E_NOTMOUNTED},
      {"unmounted ReadByte", unmounted.ReadByte(&h, b), QMIO_E_NOTMOUNTED},
      {"unmounted Close", unmounted.Close(&h), QMIO_E_NOTMOUNTED},
      {"unmounted Tell", unmounted.Tell(&h, pos), QMIO_E_NOTMOUNTED},
      {"unmounted Seek", unmounted.Seek(&h, 0, 0), QMIO_E_NOTMOUNTED},
      {"Open into a set variable", drive.Open(&h, "", "f.txt", true), QMIO_E_HANDLEINUSE},
      {"Create into a set variable", drive.Create(&h, "", "g.txt"), QMIO_E_HANDLEINUSE},
      {"Open missing", drive.Open(&none, "", "missing.txt", true), QMIO_E_NOTFOUND},
      {"Open a folder", drive.Open(&none, "", "", true), QMIO_E_NOTFOUND},
      {"Create in a missing folder", drive.Create(&none, "nowhere/", "g.txt"), QMIO_E_CREATE},
      {"Read null handle", drive.Read(&none, buf, 1, n), QMIO_E_NULLARG},
      {"Read null buffer", drive.Read(&h, nullptr, 1, n), QMIO_E_NULLARG},
      {"Write null handle", drive.Write(&none, buf, 1), QMIO_E_NULLARG},
      {"Write read-only", drive.Write(&h, "x", 1), QMIO_E_READONLY},
      {"Close null", drive.Close(&none), QMIO_E_NULLHANDLE},
      {"Tell null", drive.Tell(&none, pos), QMIO_E_NULLHANDLE},
      {"Seek null", drive.Seek(&none, 0, 0), QMIO_E_NULLHANDLE},
      {"Mount with a file open", drive.Mount("elsewhere/"), QMIO_E_FILESOPEN},
      {"SetSubDrive null", drive.SetSubDrive(nullptr, 0), QMIO_E_NOSUBDRIVE},
      {"Delete missing", drive.Delete("", "missing.txt"), QMIO_E_DELETE},
      {"WriteFile unmounted", unmounted.WriteFile("", "x", "x", 1), QMIO_E_NOTMOUNTED},
  });
  // The refused Open into a set variable and the refused Create must both leave h as it was.
  EXPECT_EQ(h, held) << "a refused Open must leave the variable alone";
  EXPECT_EQ(none, nullptr);
  // The refused Mount must not have replaced the root with "elsewhere/".
  EXPECT_STREQ(drive.GetRoot().GetText(), dir.Path().c_str()) << "refused Mount keeps the root";
  EXPECT_EQ(drive.GetOpenCount(), 1u);
  EXPECT_EQ(drive.Close(&h), QMIO_OK);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
  // The mount is attempted only after the last handle is closed, so it is not refused for open
  // files.
  EXPECT_EQ(drive.Mount(""), QMIO_OK) << "an empty root is accepted";
}

TEST_F(FolderDriveTest, CreateWritesAndReadWriteOpenKeepsContent) {
  SQMIOHandle* h = nullptr;
  // Create gives a writable handle on a new empty file.
  ASSERT_EQ(drive.Create(&h, "", "new.bin"), QMIO_OK);
  EXPECT_FALSE(h->readOnly);
  EXPECT_EQ(drive.Write(&h, "hello", 5), QMIO_OK);
  EXPECT_EQ(drive.Close(&h), QMIO_OK);
  EXPECT_EQ(GetFile(dir.Path() + "new.bin"), "hello");

  // The last argument false asks for write access, and the name is in other case than on disk. The
  // size of 5 shows the file was not emptied on opening.
  ASSERT_EQ(drive.Open(&h, "", "NEW.BIN", false), QMIO_OK);
  EXPECT_EQ(h->size, 5);
  // Writing after a seek to the end appends, so the file reads "hello!".
  EXPECT_EQ(drive.Seek(&h, 0, QMIO_SEEK_END), QMIO_OK);
  EXPECT_EQ(drive.Write(&h, "!", 1), QMIO_OK);
  drive.Close(&h);
  EXPECT_EQ(GetFile(dir.Path() + "new.bin"), "hello!");
}

TEST_F(FolderDriveTest, WriteFileCreatesMissingFoldersAndReplacesWholeFile) {
  std::string data(5000, 'x');
  // Neither "one" nor "two" exists yet; WriteFile makes both.
  ASSERT_EQ(drive.WriteFile("one/two/", "out.dat", data.data(), 5000), QMIO_OK);
  EXPECT_EQ(GetFile(dir.Path() + "one/two/out.dat"), data);
  // A shorter second write must not leave a tail of the first.
  ASSERT_EQ(drive.WriteFile("ONE\\Two\\", "OUT.DAT", "short", 5), QMIO_OK);
  EXPECT_EQ(GetFile(dir.Path() + "one/two/out.dat"), "short");
  // A null buffer with length 0 is accepted and yields an empty file.
  ASSERT_EQ(drive.WriteFile("one/two/", "empty", nullptr, 0), QMIO_OK);
  EXPECT_EQ(GetFile(dir.Path() + "one/two/empty"), "");
  // No temporary file stays behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path() + "one/two")) {
    (void)e;
    ++entries;
  }
  // Two entries: out.dat and empty.
  EXPECT_EQ(entries, 2);
}

TEST_F(FolderDriveTest, FailedWriteFileKeepsThePreviousFile) {
  PutFile(dir.Path() + "keep/old.txt", "old content");
  // The target is a folder: the final rename cannot happen.
  std::filesystem::create_directories(dir.Path() + "keep/target");
  // A folder already sits where the file would go, so the final rename fails.
  EXPECT_EQ(drive.WriteFile("keep/", "target", "new", 3), QMIO_E_WRITEFILE);
  // A path component is a file: the folders cannot be made.
  EXPECT_EQ(drive.WriteFile("keep/old.txt/", "x", "new", 3), QMIO_E_WRITEFILE);
  EXPECT_EQ(GetFile(dir.Path() + "keep/old.txt"), "old content");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path() + "keep")) {
    (void)e;
    ++entries;
  }
  // The two entries are old.txt and the target folder. A third would be a leftover temporary file.
  EXPECT_EQ(entries, 2) << "the temporary file must be removed after a failure";
}

TEST_F(FolderDriveTest, CopyKeepsOpenCountsAndRefusesToOverwrite) {
  std::string big;
  // 3000 bytes of a repeating a-to-z cycle, so a misplaced or missing block changes the copy.
  for (int i = 0; i < 3000; ++i) big += static_cast<char>('a' + i % 26);
  PutFile(dir.Path() + "src.bin", big);
  PutFile(dir.Path() + "dst.bin", "existing");

  // With overwrite false an existing target refuses the copy, leaves its bytes, and leaves no
  // handle open.
  EXPECT_EQ(drive.Copy(SQMIOFileRef("", "src.bin"), SQMIOFileRef("", "dst.bin"), false),
            QMIO_E_EXISTS);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
  EXPECT_EQ(GetFile(dir.Path() + "dst.bin"), "existing");

  // The source name differs in case from the disk; with overwrite true the existing target is
  // replaced.
  EXPECT_EQ(drive.Copy(SQMIOFileRef("", "SRC.bin"), SQMIOFileRef("", "dst.bin"), true), QMIO_OK);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
  EXPECT_EQ(GetFile(dir.Path() + "dst.bin"), big);

  EXPECT_EQ(drive.Copy(SQMIOFileRef("", "src.bin"), SQMIOFileRef("", "fresh.bin"), false), QMIO_OK);
  EXPECT_EQ(GetFile(dir.Path() + "fresh.bin"), big);
  // A missing source is reported as not found, not as a create or copy failure.
  EXPECT_EQ(drive.Copy(SQMIOFileRef("", "nope"), SQMIOFileRef("", "x"), true), QMIO_E_NOTFOUND);
  EXPECT_EQ(drive.GetOpenCount(), 0u);

  // Copying a file onto itself must not truncate it.
  EXPECT_EQ(drive.Copy(SQMIOFileRef("", "src.bin"), SQMIOFileRef("", "SRC.BIN"), true), QMIO_OK);
  EXPECT_EQ(GetFile(dir.Path() + "src.bin"), big);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
}

TEST_F(FolderDriveTest, FindMatchesWildcardsWithoutCaseRelativeToWorkingDirectory) {
  for (const char* f : {"Alpha.TXT", "beta.txt", "gamma.dat", "sub/delta.txt"}) {
    PutFile(dir.Path() + "find/" + f, "1234");
  }
  // Find and info calls ignore the root: pass the folder itself.
  const CQMIOPath folder = (dir.Path() + "FIND").c_str();  // no trailing separator
  QMIOFindHandle find = nullptr;
  CQMString name;
  std::vector<std::string> found;
  // "*.TxT" matches both .TXT and .txt. sub/delta.txt lies in a subfolder and is not returned.
  ASSERT_EQ(drive.FindFirst(find, name, SQMIOFileRef(folder, "*.TxT")), QMIO_OK);
  found.emplace_back(name.GetText());
  while (drive.FindNext(find, name) == QMIO_OK) found.emplace_back(name.GetText());
  // Once the search is exhausted, a further FindNext keeps giving the same code.
  EXPECT_EQ(drive.FindNext(find, name), QMIO_E_NOMOREFILES);
  EXPECT_EQ(drive.FindClose(find), QMIO_OK);
  EXPECT_EQ(found, (std::vector<std::string>{"Alpha.TXT", "beta.txt"}));

  // '?' stands for exactly one character, so "g?mma.*" matches gamma.dat.
  ASSERT_EQ(drive.FindFirst(find, name, SQMIOFileRef(folder, "g?mma.*")), QMIO_OK);
  EXPECT_STREQ(name.GetText(), "gamma.dat");
  drive.FindClose(find);
  EXPECT_EQ(drive.FindFirst(find, name, SQMIOFileRef(folder, "*.png")), QMIO_E_NOMOREFILES);
  // A folder that does not exist gives the same code as a search with no match.
  EXPECT_EQ(drive.FindFirst(find, name, SQMIOFileRef("no/such/dir/", "*")), QMIO_E_NOMOREFILES);

  SQMIOFileInfo info;
  // Size is split into two 32-bit halves; a 4-byte file has sizeHigh 0.
  ASSERT_EQ(drive.GetFileInfo(info, SQMIOFileRef(folder, "BETA.TXT")), QMIO_OK);
  EXPECT_EQ(info.isDirectory, 0u);
  EXPECT_EQ(info.sizeLow, 4u);
  EXPECT_EQ(info.sizeHigh, 0u);
  // A folder reports isDirectory 1 and size 0.
  ASSERT_EQ(drive.GetFileInfo(info, SQMIOFileRef(folder, "Sub")), QMIO_OK);
  EXPECT_EQ(info.isDirectory, 1u);
  EXPECT_EQ(info.sizeLow, 0u);
  // A missing entry gives the general QMIO_FAILED, not QMIO_E_NOTFOUND.
  EXPECT_EQ(drive.GetFileInfo(info, SQMIOFileRef(folder, "missing")), QMIO_FAILED);
}

TEST_F(FolderDriveTest, ChainIsSearchedAfterTheFolderAndCloseGoesToTheOwner) {
  CScratchDir second;
  CQMFolderDrive next;
  ASSERT_EQ(next.Mount(second.Path().c_str()), QMIO_OK);
  // Mask 0: files found in next are served from next, not copied here.
  ASSERT_EQ(drive.SetSubDrive(&next, 0), QMIO_OK);
  PutFile(dir.Path() + "both.txt", "first");
  PutFile(second.Path() + "both.txt", "second");
  PutFile(second.Path() + "only2.txt", "from chain");

  // both.txt exists in both folders; the drive's own folder is searched first and wins.
  EXPECT_EQ(ReadAll("", "both.txt"), "first");
  EXPECT_EQ(ReadAll("", "only2.txt"), "from chain");

  SQMIOHandle* h = nullptr;
  // Write access is asked for, but the handle comes back from next marked read-only.
  ASSERT_EQ(drive.Open(&h, "", "only2.txt", false), QMIO_OK);
  EXPECT_EQ(h->owner, &next);
  EXPECT_TRUE(h->readOnly) << "the chain is always asked for read-only access";
  // The handle is counted by next, which owns it, and not by the drive it was opened through.
  EXPECT_EQ(drive.GetOpenCount(), 0u);
  EXPECT_EQ(next.GetOpenCount(), 1u);
  // Seek and Tell on the first drive reach the handle owned by next.
  EXPECT_EQ(drive.Seek(&h, 5, QMIO_SEEK_START), QMIO_OK);
  std::uint32_t pos = 0;
  EXPECT_EQ(drive.Tell(&h, pos), QMIO_OK);
  EXPECT_EQ(pos, 5u);
  // Closing through the first drive releases the handle in next's count.
  EXPECT_EQ(drive.Close(&h), QMIO_OK);
  EXPECT_EQ(next.GetOpenCount(), 0u);
  EXPECT_EQ(drive.Open(&h, "", "nowhere.txt", true), QMIO_E_NOTFOUND);
}

TEST_F(FolderDriveTest, ExtractionMaskCopiesChainFilesIntoThisDrive) {
  CScratchDir second;
  CQMFolderDrive next;
  ASSERT_EQ(next.Mount(second.Path().c_str()), QMIO_OK);
  // The mask holds the kind of next's handles, so a file found in next is copied into this drive's
  // folder first.
  ASSERT_EQ(drive.SetSubDrive(&next, QMIO_KIND_FOLDER), QMIO_OK);
  PutFile(second.Path() + "deep/file.txt", "payload");

  SQMIOHandle* h = nullptr;
  ASSERT_EQ(drive.Open(&h, "deep/", "file.txt", true), QMIO_OK);
  // After the copy the handle belongs to this drive, and next holds none.
  EXPECT_EQ(h->owner, &drive);
  EXPECT_EQ(next.GetOpenCount(), 0u);
  drive.Close(&h);
  // The copy lands at the same relative path, with the missing "deep" folder created.
  EXPECT_EQ(GetFile(dir.Path() + "deep/file.txt"), "payload");
}
