// A texture's LoadFile: Targa files through the drive, other files from
// "QMResources\" on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "../drive/DriveTestUtil.h"
#include "ImageMaker.h"
#include "MemoryDrive.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRCTextureDX.h"

namespace {

class LoadFileTest : public ::testing::Test {
 protected:
  // The working directory moves into the scratch folder, where non-Targa files are looked up under
  // QMResources; TearDown moves back before the device is released.
  void SetUp() override {
    rec_ = std::make_shared<CQMDeviceRecorder>();
    dev_ = QMCreateRecordingDevice(rec_);
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_), 0);
    QMD_SafeRelease(dev_);
  }

  QMDeviceRecorderPtr rec_;
  IQMDevice* dev_ = nullptr;
  CScratchDir dir_;
  char cwd_[PATH_MAX] = {};
  CMemoryDrive drive_;
};

TEST_F(LoadFileTest, TargaComesThroughTheDriveWithTwoLevels) {
  drive_.Put("sprites\\s.tga", MakeTarga(4, 4, 24, std::vector<std::uint32_t>(16, 0xFF102030u)));
  CQMRCTexture t(dev_);
  ASSERT_TRUE(t.LoadFile(drive_, "sprites\\s.tga"));
  EXPECT_EQ(t.GetFormat(), QMIMG_A8R8G8B8) << "three-byte pixels become A8R8G8B8";
  EXPECT_EQ(t.GetLevelCount(), 2u);
  EXPECT_STREQ(t.GetID().GetDirectory().GetText(), "textures\\other\\");
  EXPECT_STREQ(t.GetID().GetName().GetText(), "sprites\\s.tga");
  EXPECT_EQ(t.GetUseCount(), 1);
  // A second LoadFile on a loaded texture is refused.
  EXPECT_FALSE(t.LoadFile(drive_, "sprites\\s.tga")) << "already loaded";
  EXPECT_FALSE(t.Release());
  // After the release a missing file fails and the texture stays unloaded.
  EXPECT_FALSE(t.LoadFile(drive_, "missing.tga"));
  EXPECT_FALSE(t.IsLoaded());
}

TEST_F(LoadFileTest, OtherFilesComeFromTheResourceFolderOnDisk) {
  PutFile(dir_.Path() + "QMResources/Pics/Blue.jpg",
          MakeJpeg(8, 4, std::vector<std::uint32_t>(32, 0x0000FFu)));
  PutFile(dir_.Path() + "QMResources/odd.jpg", MakeJpeg(6, 4, std::vector<std::uint32_t>(24, 0x0000FFu)));
  PutFile(dir_.Path() + "QMResources/fake.jpg", "not a picture");
  CQMRCTexture t(dev_);
  // The file on disk is QMResources/Pics/Blue.jpg, reached through backslashes and other case.
  ASSERT_TRUE(t.LoadFile(drive_, "pics\\blue.JPG")) << "separators and case as the file layer maps them";
  // The JPEG, which has no alpha, comes back as X8R8G8B8.
  EXPECT_EQ(t.GetFormat(), QMIMG_X8R8G8B8);
  EXPECT_EQ(t.GetWidth(), 8u);
  EXPECT_EQ(t.GetHeight(), 4u);
  EXPECT_EQ(t.GetLevelCount(), 4u);
  t.Release();
  EXPECT_FALSE(t.LoadFile(drive_, "odd.jpg")) << "6 pixels wide is no power of two";
  // A file that is not a picture and a missing file both fail.
  EXPECT_FALSE(t.LoadFile(drive_, "fake.jpg"));
  EXPECT_FALSE(t.LoadFile(drive_, "absent.png"));
}

}  // namespace
