/*
 * Checks that CQMOptions loads and saves its settings file through a mounted folder drive and
 * through a zip pack drive. SetUp mounts a fresh scratch folder for each test. LoadFrom writes the
 * given text as ini/options.ini and loads it into a fresh object, and the tests compare the
 * getters with the defaults or with the values written. Saved text is compared byte for byte with
 * kDefaultText, and each load is checked to leave no file open on the drive.
 */
#include <gtest/gtest.h>

#include <string>

#include "../drive/DriveTestUtil.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/drive/QMPackDrive.h"
#include "engine/frame/QMOptions.h"

namespace {

// The exact text SaveOptions writes for a default-constructed CQMOptions: one line per field in
// this order, each as a key, " = ", the value in quotes and ";", with the key spellings as they
// stand.
const char kDefaultText[] =
    "Fullscreen = \"1\";\n"
    "WindwosPosX = \"0\";\n"
    "WindwosPosY = \"0\";\n"
    "WindwosSizeX = \"512\";\n"
    "WindwosSizeY = \"420\";\n"
    "WindowMaximized = \"0\";\n"
    "MusicVolume = \"10\";\n"
    "SoundVolume = \"10\";\n";

class OptionsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(drive.Mount(dir.Path().c_str()), QMIO_OK); }

  // Writes the text, loads it into a fresh object and checks that the drive's open count is back
  // to zero, so a load that leaves a handle open fails here.
  CQMOptions LoadFrom(const std::string& text) {
    PutFile(dir.Path() + "ini/options.ini", text);
    CQMOptions o;
    // The folder is given with a backslash while the file was written with '/', so every load also
    // goes through the drive's separator handling.
    o.LoadOptions(&drive, "ini\\", "options.ini");
    EXPECT_EQ(drive.GetOpenCount(), 0u);
    return o;
  }

  CScratchDir dir;
  CQMFolderDrive drive;
};

}  // namespace

TEST_F(OptionsTest, DefaultsSaveAsTheExactFileText) {
  CQMOptions o;
  EXPECT_TRUE(o.GetFullscreen());
  EXPECT_FALSE(o.GetMaximized());
  EXPECT_EQ(o.GetSizeX(), 512u);
  EXPECT_EQ(o.GetSizeY(), 420u);
  EXPECT_EQ(o.GetMusicVolume(), 10u);
  ASSERT_EQ(o.SaveOptions(&drive, "ini\\", "options.ini"), QM_OK);
  EXPECT_EQ(GetFile(dir.Path() + "ini/options.ini"), kDefaultText);
}

TEST_F(OptionsTest, RoundTripKeepsEveryField) {
  CQMOptions o;
  o.SetFullscreen(false);
  o.SetMaximized(true);
  o.SetPosition(-20, 35);
  o.SetSize(1024, 840);
  o.SetMusicVolume(3);
  o.SetSoundVolume(0);
  ASSERT_EQ(o.SaveOptions(&drive, "ini\\", "options.ini"), QM_OK);
  CQMOptions back;
  // Reads back with another case and separator ("INI/", "Options.ini") and expects the folder
  // drive to find the file saved as ini\options.ini.
  back.LoadOptions(&drive, "INI/", "Options.ini");
  EXPECT_FALSE(back.GetFullscreen());
  EXPECT_TRUE(back.GetMaximized());
  EXPECT_EQ(back.GetPosX(), -20);
  EXPECT_EQ(back.GetPosY(), 35);
  EXPECT_EQ(back.GetSizeX(), 1024u);
  EXPECT_EQ(back.GetSizeY(), 840u);
  EXPECT_EQ(back.GetMusicVolume(), 3u);
  EXPECT_EQ(back.GetSoundVolume(), 0u);
}

TEST_F(OptionsTest, ValuesCommentsAndLayoutThatStillParse) {
  // Each line probes one parse rule: "true" does not switch fullscreen on; a leading tab and a
  // block comment after ';' are ignored; "-20" and "abc" are refused for the unsigned sizes; the
  // blank inside "Sound Volume" is dropped, so it matches SoundVolume; an unknown key is skipped;
  // "2" reads as maximised; and a CRLF ending is accepted.
  CQMOptions o = LoadFrom(
      "// window\n"
      "Fullscreen = \"true\";\n"
      "\n"
      "\tWindwosPosX = \"-20\";  /* left of the screen */\n"
      "WindwosSizeX = \"-20\";\n"
      "WindwosSizeY = \"abc\";\n"
      "Sound Volume = \"4\";\n"
      "Unknown = \"whatever\";\n"
      "WindowMaximized = \"2\";\r\n");
  EXPECT_FALSE(o.GetFullscreen()) << "only \"1\" is true";
  EXPECT_EQ(o.GetPosX(), -20);
  EXPECT_EQ(o.GetSizeX(), 512u) << "a signed text leaves an unsigned field alone";
  EXPECT_EQ(o.GetSizeY(), 420u);
  EXPECT_EQ(o.GetSoundVolume(), 4u);
  EXPECT_TRUE(o.GetMaximized());
}

TEST_F(OptionsTest, MalformedPairEndsLoadingAndKeepsWhatCameBefore) {
  struct Case {
    const char* bad;
  } cases[] = {
      {"Fullscreen = 0;\n"},           // type-0 values must be quoted
      {"Fullscreen = \"0\"\n"},        // no ';'
      {"Fullscreen = \"0;\n"},         // quote never closes
      {"Fullscreen \"0\";\n"},         // no '='
  };
  for (const Case& c : cases) {
    // Each bad pair sits between a good MusicVolume pair and a good SoundVolume pair. The checks
    // show that the first pair is applied, the bad one leaves Fullscreen at its default true, and
    // the last keeps its default 10.
    CQMOptions o = LoadFrom(std::string("MusicVolume = \"2\";\n") + c.bad + "SoundVolume = \"3\";\n");
    EXPECT_EQ(o.GetMusicVolume(), 2u) << c.bad;
    EXPECT_TRUE(o.GetFullscreen()) << c.bad;
    EXPECT_EQ(o.GetSoundVolume(), 10u) << "pairs after a bad one are never read: " << c.bad;
  }
  // A file that does not exist leaves every default in place, checked here through the width 512.
  CQMOptions missing;
  missing.LoadOptions(&drive, "ini\\", "absent.ini");
  EXPECT_EQ(missing.GetSizeX(), 512u);
}

TEST_F(OptionsTest, FailedSaveKeepsThePreviousFile) {
  PutFile(dir.Path() + "ini/options.ini", kDefaultText);
  CQMOptions o;
  o.SetMusicVolume(1);
  // The target name is taken by a folder: the save cannot land.
  PutFile(dir.Path() + "ini/options.ini.d/x", "");
  EXPECT_EQ(o.SaveOptions(&drive, "ini\\", "options.ini.d"), QM_E_OPENFILE);
  // A read-only drive cannot store it at all.
  ASSERT_TRUE(MakeZip(dir.Path() + "p.qmp", {{"ini/options.ini", kDefaultText, true}}));
  CQMPackDrive pack;
  ASSERT_EQ(pack.Mount((dir.Path() + "p.qmp").c_str()), QMIO_OK);
  EXPECT_EQ(o.SaveOptions(&pack, "ini\\", "options.ini"), QM_E_OPENFILE);
  // A null drive gets the same QM_E_OPENFILE result as a drive that refuses to write.
  EXPECT_EQ(o.SaveOptions(nullptr, "ini\\", "options.ini"), QM_E_OPENFILE);
  // None of the failed saves touched the existing file, which still holds the default text.
  EXPECT_EQ(GetFile(dir.Path() + "ini/options.ini"), kDefaultText);
  // Options are read from a pack like from a folder.
  CQMOptions fromPack;
  // Starting from false proves that the true read afterwards came from the pack's file and not
  // from the default.
  fromPack.SetFullscreen(false);
  fromPack.LoadOptions(&pack, "ini\\", "options.ini");
  EXPECT_TRUE(fromPack.GetFullscreen());
  EXPECT_EQ(pack.GetOpenCount(), 0u);
}
