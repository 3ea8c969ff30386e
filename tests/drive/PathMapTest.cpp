/*
 * Tests QMIOMapPath, which turns a path written with either separator and in any case into the
 * spelling found on disk. It also tests splitting a full name into folder and file, and replacing
 * an extension.
 */
#include <gtest/gtest.h>

#include "DriveTestUtil.h"
#include "engine/drive/QMIODrive.h"
#include "engine/drive/QMIOPathMap.h"

TEST(PathMap, MapsSeparatorsAndCaseComponentByComponent) {
  CScratchDir dir;
  const std::string r = dir.Path();
  PutFile(r + "QMResources/fonts/kerid5.fnt", "x");
  PutFile(r + "QMResources/ini/options.ini", "x");
  // a and A can both exist only on a case-sensitive file system; the two cases below rely on that.
  PutFile(r + "Both/a", "lower");
  PutFile(r + "Both/A", "upper");

  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {r + "QMResources\\fonts/Kerid5.fnt", r + "QMResources/fonts/kerid5.fnt"},
      {r + "qmresources\\FONTS\\KERID5.FNT", r + "QMResources/fonts/kerid5.fnt"},
      {r + "QMRESOURCES\\Ini\\", r + "QMResources/ini/"},
      // Below a component that matches nothing the spelling is kept, so new
      // files and folders get the names they were asked for.
      {r + "qmresources\\New\\Sub\\File.TXT", r + "QMResources/New/Sub/File.TXT"},
      {r + "qmresources\\\\ini//OPTIONS.INI", r + "QMResources/ini/options.ini"},
      // The exact spelling wins over a case-insensitive twin.
      {r + "both\\A", r + "Both/A"},
      {r + "both\\a", r + "Both/a"},
      {"", ""},
  };
  // Components are matched one at a time; doubled separators collapse, and an empty path maps to
  // empty.
  for (const Case& c : cases) EXPECT_EQ(QMIOMapPath(c.in), c.out) << "input: " << c.in;
}

TEST(PathMap, FileRefSplitAndSetExtension) {
  struct RefCase {
    const char* full;
    const char* folder;
    const char* name;
  } refs[] = {
      {"textures\\other\\a.tga", "textures\\other\\", "a.tga"},
      {"fonts/Kerid5.fnt", "fonts/", "Kerid5.fnt"},
      {"a/b\\c/d.x", "a/b\\", "c/d.x"},  // the last '\' wins over any '/'
      {"plain.ini", "", "plain.ini"},
      {"folder\\", "folder\\", ""},
  };
  for (const RefCase& c : refs) {
    // The folder part ends at the last backslash if there is one, otherwise at the last '/'.
    SQMIOFileRef ref{CQMString(c.full)};
    EXPECT_STREQ(ref.path.GetText(), c.folder) << c.full;
    EXPECT_STREQ(ref.name.GetText(), c.name) << c.full;
  }

  struct ExtCase {
    const char* name;
    const char* ext;
    const char* out;
  } exts[] = {
      {"Kerid5", "fnt", "Kerid5.fnt"},
      {"Kerid5.tga", "fnt", "Kerid5.fnt"},
      {"a.b.c", "JPG", "a.b.JPG"},
      {"dot.", "x", "dot.x"},
  };
  // Only the text after the last dot is replaced, and the new extension keeps its own case:
  // "a.b.c" with "JPG" gives "a.b.JPG".
  for (const ExtCase& c : exts) EXPECT_STREQ(SetExtension(c.name, c.ext).GetText(), c.out) << c.name;
}
