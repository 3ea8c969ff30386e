/*
 * Checks QMLoadSubDrives, which reads ZIP and HD entries from ini/subdrives.ini on the application
 * folder drive, builds one drive per usable entry into a list and links them through SetSubDrive.
 * SetUp places a.txt both in the application folder and in common.qmp, b.txt in both packs and
 * c.txt only in the patches folder. Read then shows which drive in the chain answered each name.
 * TearDown hands the built drives to QMReleaseSubDrives.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "../drive/DriveTestUtil.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/drive/QMPackDrive.h"
#include "engine/frame/QMSubDriveLoader.h"

namespace {

class SubDriveLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(app.Mount((dir.Path() + "QMResources/").c_str()), QMIO_OK);
    PutFile(dir.Path() + "QMResources/textures/a.txt", "app folder");
    ASSERT_TRUE(MakeZip(dir.Path() + "QMResources/common.qmp",
                        {{"textures/a.txt", "pack a"}, {"textures/b.txt", "pack b"}}));
    ASSERT_TRUE(MakeZip(dir.Path() + "other.qmp", {{"textures/b.txt", "other b"}}));
    PutFile(dir.Path() + "patches/textures/c.txt", "patch c");
  }
  void TearDown() override { QMReleaseSubDrives(drives); }

  // Writes the list, builds the chain, checks that the loader closed the list file, and hangs the
  // first built drive under the application drive so that lookups fall through to it.
  IQMIODrive* Load(const std::string& list) {
    PutFile(dir.Path() + "QMResources/ini/subdrives.ini", list);
    IQMIODrive* first = QMLoadSubDrives(app, "ini\\", "subdrives.ini", drives);
    EXPECT_EQ(app.GetOpenCount(), 0u);
    if (first) app.SetSubDrive(first, 0);
    return first;
  }

  std::string Read(const char* name) {
    SQMIOHandle* h = nullptr;
    if (app.Open(&h, "textures\\", name, true) != QMIO_OK) return "<none>";
    // 64 bytes holds every test file here; longer content would be cut at that length.
    char buf[64];
    std::uint32_t n = 0;
    app.Read(&h, buf, sizeof buf, n);
    app.Close(&h);
    return std::string(buf, n);
  }

  CScratchDir dir;
  CQMFolderDrive app;
  std::list<IQMIODrive*> drives;
};

}  // namespace

TEST_F(SubDriveLoaderTest, BuildsTheChainInFileOrder) {
  const std::string d = dir.Path();
  // The assertions show what each line gives: the comment is skipped, common.qmp is opened with an
  // upper-case keyword, stray words are skipped, missing.qmp is dropped, "Hd" with its path on the
  // next line gives the patches folder despite the PATCHES case, and the space-separated other.qmp
  // is added last, for three drives.
  IQMIODrive* first = Load("// packs first\n"
                           "ZIP " + d + "QMResources\\common.qmp\n"
                           "bogus words are skipped\n"
                           "zip " + d + "missing.qmp\n"
                           "Hd\n  " + d + "PATCHES\\\n"
                           "zip\t" + d + "other.qmp\n"      // tab dropped: one word, skipped
                           "ZIP " + d + "other.qmp\n");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(first, drives.front());
  auto it = drives.begin();
  IQMIODrive* pack = *it++;
  IQMIODrive* patches = *it++;
  IQMIODrive* other = *it;
  EXPECT_NE(dynamic_cast<CQMPackDrive*>(pack), nullptr);
  EXPECT_NE(dynamic_cast<CQMFolderDrive*>(patches), nullptr);
  EXPECT_EQ(pack->GetSubDrive(), patches);
  EXPECT_EQ(patches->GetSubDrive(), other);
  EXPECT_EQ(other->GetSubDrive(), nullptr);

  EXPECT_EQ(Read("a.txt"), "app folder") << "the application folder comes first";
  // B.TXT in upper case is found in common.qmp before other.qmp. So lookups ignore case and the
  // earlier entry in the list wins.
  EXPECT_EQ(Read("B.TXT"), "pack b") << "then the chain, in file order";
  EXPECT_EQ(Read("c.txt"), "patch c");
  EXPECT_EQ(Read("d.txt"), "<none>");
  for (IQMIODrive* drive : drives) EXPECT_EQ(drive->GetOpenCount(), 0u);
}

TEST_F(SubDriveLoaderTest, SamePackTwiceAndAKeywordWithoutPath) {
  const std::string pack = dir.Path() + "QMResources/common.qmp";
  // Two ZIP pairs on one line, then a trailing HD with no path: both copies of the same pack
  // become drives, chained one under the other.
  ASSERT_NE(Load("ZIP " + pack + " ZIP " + pack + "\nHD"), nullptr);
  ASSERT_EQ(drives.size(), 2u) << "the drives built before the unfinished pair stay";
  EXPECT_EQ(drives.front()->GetSubDrive(), drives.back());
  EXPECT_EQ(Read("b.txt"), "pack b");
}

TEST_F(SubDriveLoaderTest, NoFileOrNothingUsableGivesNoChain) {
  // No list file has been written yet, so the loader returns null and adds no drives.
  EXPECT_EQ(QMLoadSubDrives(app, "ini\\", "subdrives.ini", drives), nullptr);
  EXPECT_EQ(Load(""), nullptr);
  // A block comment and a ZIP entry naming a missing pack leave nothing usable.
  EXPECT_EQ(Load("/* nothing */ ZIP " + dir.Path() + "none.qmp"), nullptr);
  EXPECT_TRUE(drives.empty());
  EXPECT_EQ(Read("b.txt"), "<none>");
}
