// The material container on the recording device, and its record on a folder drive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../drive/DriveTestUtil.h"
#include "MemoryDrive.h"
#include "engine/drive/QMFolderDrive.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRCMaterialContainerDX.h"

namespace {

// Each colour has a different alpha (1.0, 0.7, 0.0), so a value read back from a material shows
// which of the three slots it came from.
const SQMRCColorRGBf kAmbient{0.1f, 0.2f, 0.3f, 1.0f};
const SQMRCColorRGBf kDiffuse{0.4f, 0.5f, 0.6f, 0.7f};
const SQMRCColorRGBf kSpecular{0.8f, 0.9f, 1.0f, 0.0f};

// Each test gets a fresh recording device, a folder drive mounted on a scratch directory, and an
// 80-slot container built over both.
class MaterialContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec_ = std::make_shared<CQMDeviceRecorder>();
    dev_ = QMCreateRecordingDevice(rec_);
    // The mount has to succeed before the container is built, because the save and load tests go
    // through folder_.
    ASSERT_EQ(folder_.Mount(dir_.Path().c_str()), QMIO_OK);
    materials_ = std::make_unique<CQMRCMaterialContainer>(dev_, &folder_, 80);
  }
  void TearDown() override {
    // The container goes first so that it gives back its device references; only then can the
    // final Release answer 0.
    materials_.reset();
    EXPECT_EQ(dev_->Release(), 0u) << "every device reference given back";
  }

  QMDeviceRecorderPtr rec_;
  IQMDevice* dev_ = nullptr;
  CScratchDir dir_;
  CQMFolderDrive folder_;
  std::unique_ptr<CQMRCMaterialContainer> materials_;
};

// Materials are shared by value. Each AddMaterial with equal colours adds one reference to the
// same slot.
TEST_F(MaterialContainerTest, SameColoursShareOneMaterialUntilTheLastRelease) {
  CQMRCMaterialContainer& m = *materials_;
  const std::int32_t a = m.AddMaterial(kAmbient, kDiffuse, kSpecular, 1);
  EXPECT_EQ(m.AddMaterial(kAmbient, kDiffuse, kSpecular, 2), a);
  EXPECT_EQ(m.GetMaterial(a)->flag, 1) << "the second request's flag is not stored";
  EXPECT_EQ(m.GetUsedCount(), 1);
  // With two references held, the first release answers true and keeps the material. The second
  // answers false and frees the slot, which GetMaterial then reports as null.
  EXPECT_TRUE(m.ReleaseMaterial(a));
  EXPECT_FALSE(m.ReleaseMaterial(a));
  EXPECT_EQ(m.GetMaterial(a), nullptr);
  EXPECT_EQ(m.GetUsedCount(), 0);
  EXPECT_FALSE(m.ReleaseMaterial(a)) << "a free slot stays free";
  // For an 80-slot container, 80 is one past the last index and -1 is below the first. Both answer
  // false.
  EXPECT_FALSE(m.ReleaseMaterial(80));
  EXPECT_FALSE(m.ReleaseMaterial(-1));
}

// Matching is exact, with no tolerance: a one-ulp change in any of the 12 floats makes a new slot.
TEST_F(MaterialContainerTest, OneFloatStepIsAnotherMaterial) {
  CQMRCMaterialContainer& m = *materials_;
  const std::int32_t a = m.AddMaterial(kAmbient, kDiffuse, kSpecular, 0);
  for (int component = 0; component < 12; ++component) {
    SQMRCColorRGBf colours[3] = {kAmbient, kDiffuse, kSpecular};
    // component / 4 picks the colour and component % 4 the float counted from its r. For example,
    // component 6 is diffuse, offset 2.
    float* f = &colours[component / 4].r + component % 4;
    *f = std::nextafter(*f, 2.0f);
    // colours is rebuilt on each pass, so each added material differs from a in exactly one float.
    const std::int32_t b = m.AddMaterial(colours[0], colours[1], colours[2], 0);
    EXPECT_NE(b, a) << "component " << component;
    EXPECT_GE(b, 0);
  }
  // The original plus 12 variants gives 13 used slots.
  EXPECT_EQ(m.GetUsedCount(), 13);
}

TEST_F(MaterialContainerTest, FullContainerAnswersMinusOne) {
  CQMRCMaterialContainer small(dev_, &folder_, 2);
  EXPECT_EQ(small.AddMaterial(kAmbient, kDiffuse, kSpecular, 0), 0);
  EXPECT_EQ(small.AddMaterial(kDiffuse, kDiffuse, kSpecular, 0), 1);
  EXPECT_EQ(small.AddMaterial(kSpecular, kDiffuse, kSpecular, 0), -1);
  // A match by value is answered before fullness is considered.
  EXPECT_EQ(small.AddMaterial(kAmbient, kDiffuse, kSpecular, 0), 0) << "found by value even when full";
  // Slot 1 held a single reference, so this release frees it.
  small.ReleaseMaterial(1);
  EXPECT_EQ(small.AddMaterial(kSpecular, kDiffuse, kSpecular, 0), 1) << "the freed slot is reused";
}

TEST_F(MaterialContainerTest, ApplySendsTheDeviceMaterial) {
  CQMRCMaterialContainer& m = *materials_;
  const std::int32_t a = m.AddMaterial(kAmbient, kDiffuse, kSpecular, 0);
  // Clearing first leaves only the two ApplyMaterial calls to be compared.
  rec_->ClearCalls();
  m.ApplyMaterial(a);
  m.ApplyMaterial(a + 1);  // unused: nothing
  EXPECT_EQ(rec_->Calls(), std::vector<std::string>{"SetMaterial()"});
  SQMDMaterial sent;
  dev_->GetMaterial(&sent);
  EXPECT_EQ(sent.ambient.g, kAmbient.g);
  EXPECT_EQ(sent.diffuse.a, kDiffuse.a);
  EXPECT_EQ(sent.specular.r, kSpecular.r);
  // Emissive and power are not taken from the caller: emissive gets red 0 and alpha 1, and power
  // is 0.
  EXPECT_EQ(sent.emissive.a, 1.0f);
  EXPECT_EQ(sent.emissive.r, 0.0f);
  EXPECT_EQ(sent.power, 0.0f);

  // SetMaterialAmbient only changes the stored colour. The device sees it at the next
  // ApplyMaterial, and diffuse stays as it was.
  m.SetMaterialAmbient(a, {1.0f, 0.0f, 0.5f, 1.0f});
  m.ApplyMaterial(a);
  dev_->GetMaterial(&sent);
  EXPECT_EQ(sent.ambient.b, 0.5f);
  EXPECT_EQ(sent.diffuse.g, kDiffuse.g);
}

TEST_F(MaterialContainerTest, RecordRoundTripsThroughTheDrive) {
  CQMRCMaterialContainer& m = *materials_;
  const std::int32_t a = m.AddMaterial(kAmbient, kDiffuse, kSpecular, 0);
  SQMIOHandle* file = nullptr;
  // The empty file is laid down under the scratch directory before the drive creates it through
  // the "mat\\" path.
  PutFile(dir_.Path() + "mat/one.mat", "");
  ASSERT_EQ(folder_.Create(&file, "mat\\", "one.mat"), QMIO_OK);
  EXPECT_EQ(m.SaveMaterial(a, file), QMRC_MATERIAL_OK);
  EXPECT_EQ(m.SaveMaterial(a + 1, file), QMRC_MATERIAL_E_IO) << "unused slot: nothing written";
  folder_.Close(&file);
  // One record is 52 bytes, which equals a 4-byte tag plus three colours of four floats.
  EXPECT_EQ(GetFile(dir_.Path() + "mat/one.mat").size(), 52u);

  // The second container shares the device and drive but starts empty.
  CQMRCMaterialContainer other(dev_, &folder_, 80);
  ASSERT_EQ(folder_.Open(&file, "mat\\", "one.mat", true), QMIO_OK);
  std::int32_t index = -1;
  EXPECT_EQ(other.LoadMaterial(index, file), QMRC_MATERIAL_OK);
  folder_.Close(&file);
  ASSERT_GE(index, 0);
  EXPECT_EQ(other.GetMaterial(index)->ambient.b, kAmbient.b);
  EXPECT_EQ(other.GetMaterial(index)->diffuse.a, kDiffuse.a);
  EXPECT_EQ(other.GetMaterial(index)->specular.g, kSpecular.g);
  // The loaded floats are bit-identical: adding the originals finds the loaded slot instead of
  // making a new one.
  EXPECT_EQ(other.AddMaterial(kAmbient, kDiffuse, kSpecular, 0), index) << "exactly the same colours";
}

TEST_F(MaterialContainerTest, BadRecordsAnswerTheirCodes) {
  // A 52-byte record of zeros with only the tag filled in. tag and otherTag are both accepted, and
  // wrong is refused.
  std::string record(52, '\0');
  const std::uint32_t tag = 21004, otherTag = 21005, wrong = 21006;
  std::memcpy(&record[0], &tag, 4);
  std::string alt = record, bad = record;
  std::memcpy(&alt[0], &otherTag, 4);
  std::memcpy(&bad[0], &wrong, 4);
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t result;
  } cases[] = {{"whole record", record, QMRC_MATERIAL_OK},
               {"the other tag", alt, QMRC_MATERIAL_OK},
               {"wrong tag", bad, QMRC_MATERIAL_E_TAG},
               {"empty", "", QMRC_MATERIAL_E_IO},
               {"colours cut short", record.substr(0, 40), QMRC_MATERIAL_E_IO}};
  for (const Case& c : cases) {
    // Each case gets its own drive and a 4-slot container, so the used count starts at 0.
    CMemoryDrive drive;
    drive.Put("m", c.bytes);
    CQMRCMaterialContainer m(dev_, &drive, 4);
    SQMIOHandle* file = nullptr;
    ASSERT_EQ(drive.Open(&file, "", "m", true), QMIO_OK);
    // Starting at 7 shows that a failed load writes a negative index instead of leaving the old
    // value.
    std::int32_t index = 7;
    EXPECT_EQ(m.LoadMaterial(index, file), c.result) << c.what;
    EXPECT_EQ(index >= 0, c.result == QMRC_MATERIAL_OK) << c.what;
    EXPECT_EQ(m.GetUsedCount(), c.result == QMRC_MATERIAL_OK ? 1 : 0) << c.what;
    drive.Close(&file);
  }
  // A read-only file refuses the write.
  std::int32_t a = materials_->AddMaterial(kAmbient, kDiffuse, kSpecular, 0);
  // The file must exist before it can be opened. The last Open argument true gives the handle that
  // refuses the write.
  PutFile(dir_.Path() + "ro.mat", "x");
  SQMIOHandle* file = nullptr;
  ASSERT_EQ(folder_.Open(&file, "", "ro.mat", true), QMIO_OK);
  EXPECT_EQ(materials_->SaveMaterial(a, file), QMRC_MATERIAL_E_IO);
  folder_.Close(&file);
}

}  // namespace
