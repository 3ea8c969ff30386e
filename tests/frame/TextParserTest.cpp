/*
 * Checks CQMTextParser, which reads a file from a drive in blocks and delivers characters with
 * blanks and comments removed, and which builds lines, words, numbers, quoted strings and
 * key/value pairs on that stream. It also checks WriteKeyValue, which writes pairs in the same
 * format. The fixture's Open writes t.txt, closes any earlier file and binds the parser to the
 * drive before opening, so each case starts from a fresh file. Chars drains GetChar and appends
 * the result code that ended the stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../drive/DriveTestUtil.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/frame/QMTextParser.h"

namespace {

class TextParserTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(drive.Mount(dir.Path().c_str()), QMIO_OK); }

  // A parser open on a file holding text.
  CQMTextParser& Open(const std::string& text) {
    PutFile(dir.Path() + "t.txt", text);
    // Closing first lets Open run many times in one test, because SetSource is refused while a
    // file is open (see SourceAndFileStates).
    parser.CloseFile();
    EXPECT_EQ(parser.SetSource(&drive, ""), QMTP_OK);
    EXPECT_EQ(parser.OpenFile("t.txt"), QMTP_OK);
    return parser;
  }

  // Every character GetChar delivers, then its final code after a slash.
  std::string Chars(const std::string& text) {
    CQMTextParser& p = Open(text);
    std::string out;
    char c;
    QMTPRESULT r;
    while ((r = p.GetChar(c)) == QMTP_OK) out += c;
    // Appending the code after '|' lets a single string check both the characters delivered and
    // how the stream ended.
    return out + "|" + std::to_string(r);
  }

  CScratchDir dir;
  CQMFolderDrive drive;
  CQMTextParser parser;
};

}  // namespace

TEST_F(TextParserTest, CharacterStreamDropsBlanksAndComments) {
  // Each case pairs an input with the characters delivered and the final code. Blanks, tabs and
  // line breaks vanish, and a '/' that does not start a comment passes through.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a b\tc\r\nd", "abcd|11"},
      {"x//line comment\ny", "xy|11"},
      {"x/*block\ncomment*/y", "xy|11"},
      {"x/*a/*b*/y", "xy|11"},  // no nesting
      {"a/b", "a/b|11"},
      {"a/", "a|11"},               // a slash that ends the file is dropped
      {"a/*open", "a/n|11"},        // unterminated: '/' out, then the last byte again
      {"a/*open*", "a|11"},         // ends right after '*': the comment is over
      {"//only a comment", "|11"},
      {"", "|11"},
  };
  for (const Case& c : cases) EXPECT_EQ(Chars(c.in), c.out) << "input: " << c.in;
}

TEST_F(TextParserTest, CommentsAndPutBackWorkAcrossBlockBoundaries) {
  // Every placement of the comment and of a lone '/' relative to the 30-byte
  // blocks, including the put-back that reloads the previous block.
  for (int pad = 0; pad < 64; ++pad) {
    const std::string lead(pad, 'x');
    EXPECT_EQ(Chars(lead + "/*c*/y/z//q\nw"), lead + "y/zw|11") << "pad " << pad;
    CQMTextParser& p = Open(lead + "12/5");
    CQMString s;
    char c;
    // Skipping pad characters places the read position just before "12", so ReadDigits starts at
    // every offset within a block.
    for (int i = 0; i < pad; ++i) p.GetChar(c);
    // ReadDigits must stop at '/' and leave it unread. The next GetChar has to return that slash
    // even when the look-ahead crossed into the next block.
    EXPECT_EQ(p.ReadDigits(s), QMTP_OK);
    EXPECT_STREQ(s.GetText(), "12") << "pad " << pad;
    ASSERT_EQ(p.GetChar(c), QMTP_OK) << "pad " << pad;
    EXPECT_EQ(c, '/') << "pad " << pad;
  }
}

TEST_F(TextParserTest, FileOfWholeBlocksEndsWithEndOfFile) {
  // 30 and 60 are one and two whole blocks, so the end of the file falls exactly on the end of a
  // block.
  for (int size : {30, 60}) {
    const std::string text(size, 'k');
    EXPECT_EQ(Chars(text), text + "|11") << size;
    CQMString line;
    // With no line break, ReadLine returns QMTP_EOF but still fills the line with all size
    // characters.
    EXPECT_EQ(Open(text).ReadLine(line), QMTP_EOF) << size;
    EXPECT_EQ(line.GetLength(), size);
  }
}

TEST_F(TextParserTest, LinesAndWords) {
  // The empty line between the first two is skipped, leading blanks stay but the tab is removed,
  // and the last line, which has no break, comes back with QMTP_EOF.
  CQMTextParser& p = Open("first line\n\n  second\twith tab\r\nlast");
  CQMString s;
  EXPECT_EQ(p.ReadLine(s), QMTP_OK);
  EXPECT_STREQ(s.GetText(), "first line");
  EXPECT_EQ(p.ReadLine(s), QMTP_OK);
  EXPECT_STREQ(s.GetText(), "  secondwith tab");
  EXPECT_EQ(p.ReadLine(s), QMTP_EOF);
  EXPECT_STREQ(s.GetText(), "last");

  // Words split on blanks and line breaks but not on tabs, because the tab is dropped first, so
  // "ZIP\tpack.qmp" reads as one word. The line comment never reaches the word reader.
  CQMTextParser& w = Open("  ZIP\tpack.qmp  hd\n\n  folder/ // note\nlast");
  const char* words[] = {"ZIPpack.qmp", "hd", "folder/", "last"};
  for (const char* want : words) {
    EXPECT_EQ(w.ReadWord(s), QMTP_OK);
    EXPECT_STREQ(s.GetText(), want);
  }
  // After the last word, the call reports QMTP_EOF and leaves the string empty.
  EXPECT_EQ(w.ReadWord(s), QMTP_EOF);
  EXPECT_STREQ(s.GetText(), "");
}

TEST_F(TextParserTest, NumbersTable) {
  // One sign may precede the digits, with blanks between them. A second minus is a syntax error,
  // and 2147483648 is out of range while -2147483648 is accepted.
  struct IntCase {
    const char* in;
    QMTPRESULT code;
    std::int32_t value;
  } ints[] = {
      {"-42", QMTP_OK, -42},        {" +7;", QMTP_OK, 7},     {"--3", QMTP_E_SYNTAX, 0},
      {"- 3", QMTP_OK, -3},         {"x", QMTP_E_SYNTAX, 0},   {"", QMTP_E_SYNTAX, 0},
      {"-", QMTP_E_SYNTAX, 0},      {"2147483648", QMTP_E_SYNTAX, 0},
      {"-2147483648", QMTP_OK, INT32_MIN},
  };
  for (const IntCase& c : ints) {
    std::int32_t v = 0;
    EXPECT_EQ(Open(c.in).ReadInt(v), c.code) << c.in;
    if (c.code == QMTP_OK) {
      EXPECT_EQ(v, c.value) << c.in;
    }
  }

  // Signs may repeat and combine ("-+-7" gives -7, "+-3" gives -3), and digits may be missing on
  // either side of the point. No exponent is read, so "1e5" gives 1, and a value beyond float
  // range gives HUGE_VALF.
  struct FloatCase {
    const char* in;
    QMTPRESULT code;
    float value;
  } floats[] = {
      {"-.5", QMTP_OK, -0.5f},  {"+-3", QMTP_OK, -3.0f},    {"3.", QMTP_OK, 3.0f},
      {" 12.25;", QMTP_OK, 12.25f}, {"-+-7", QMTP_OK, -7.0f}, {"abc", QMTP_E_SYNTAX, 0},
      {"-", QMTP_E_SYNTAX, 0},  {"1e5", QMTP_OK, 1.0f},
      {"99999999999999999999999999999999999999999999", QMTP_OK, HUGE_VALF},
  };
  for (const FloatCase& c : floats) {
    float f = 0;
    EXPECT_EQ(Open(c.in).ReadFloat(f), c.code) << c.in;
    if (c.code == QMTP_OK) {
      EXPECT_FLOAT_EQ(f, c.value) << c.in;
    }
  }
}

TEST_F(TextParserTest, QuotedStrings) {
  // An escaped quote keeps the quote and other escaped characters disappear. Tabs and comments
  // inside the quotes are still removed by the character stream, and an empty file reports
  // QMTP_E_READ rather than a syntax error.
  struct Case {
    const char* in;
    QMTPRESULT code;
    const char* value;
  } cases[] = {
      {R"(  "plain text")", QMTP_OK, "plain text"},
      {R"("say \"hi\" \q")", QMTP_OK, "say \"hi\" "},  // other escapes vanish
      {"\"tab\there\"", QMTP_OK, "tabhere"},
      {"\"cut//rest of line\nnext\"", QMTP_OK, "cutnext"},
      {"\"unterminated", QMTP_E_SYNTAX, nullptr},
      {"\"ends in escape\\", QMTP_E_SYNTAX, nullptr},
      {"noquote", QMTP_E_SYNTAX, nullptr},
      {"", QMTP_E_READ, nullptr},
  };
  for (const Case& c : cases) {
    // Starting from "before" shows that every failed read leaves the target string unchanged.
    CQMString s("before");
    EXPECT_EQ(Open(c.in).ReadQuotedString(s), c.code) << c.in;
    EXPECT_STREQ(s.GetText(), c.value ? c.value : "before") << c.in;
  }
}

TEST_F(TextParserTest, KeyValuePairsOfEachType) {
  // One pair per type: a string whose key holds a blank, a float, an int with a blank before ';',
  // and a last pair with no ';'.
  CQMTextParser& p = Open("Music Volume = \"7\";\nSpeed = -1.5;\nCount=12 ;\nBad = 3");
  CQMString key, text;
  float f = 0;
  std::int32_t i = 0;
  EXPECT_EQ(p.ReadKeyValue(key, &text, QMTP_TYPE_STRING), QM_OK);
  EXPECT_STREQ(key.GetText(), "MusicVolume");
  EXPECT_STREQ(text.GetText(), "7");
  EXPECT_EQ(p.ReadKeyValue(key, &f, QMTP_TYPE_FLOAT), QM_OK);
  EXPECT_STREQ(key.GetText(), "Speed");
  EXPECT_FLOAT_EQ(f, -1.5f);
  EXPECT_EQ(p.ReadKeyValue(key, &i, QMTP_TYPE_INT), QM_OK);
  EXPECT_EQ(i, 12);
  // No ';': nothing is stored.
  EXPECT_EQ(p.ReadKeyValue(key, &i, QMTP_TYPE_INT), QM_E_FAIL);
  // The key is still set from the failed pair, while the value keeps the 12 stored by the previous
  // call.
  EXPECT_STREQ(key.GetText(), "Count");
  EXPECT_EQ(i, 12);
  // A null value pointer and the unknown type number 5 each get their own argument error.
  EXPECT_EQ(p.ReadKeyValue(key, nullptr, QMTP_TYPE_INT), QM_E_NULLARG);
  EXPECT_EQ(p.ReadKeyValue(key, &i, 5), QM_E_INVALIDARG);
}

TEST_F(TextParserTest, WriteKeyValueLinesAndRefusals) {
  SQMIOHandle* h = nullptr;
  // Creates out.ini for writing. The refused calls below must not add anything to the three good
  // lines.
  ASSERT_EQ(drive.Create(&h, "", "out.ini"), QMIO_OK);
  const CQMString s("x y");
  const float f = 2.5f;
  const std::int32_t i = -9;
  EXPECT_EQ(WriteKeyValue(&h, "Name", &s, QMTP_TYPE_STRING), QM_OK);
  EXPECT_EQ(WriteKeyValue(&h, "Ratio", &f, QMTP_TYPE_FLOAT), QM_OK);
  EXPECT_EQ(WriteKeyValue(&h, "Count", &i, QMTP_TYPE_INT), QM_OK);
  const CQMString nullText(static_cast<const char*>(nullptr));
  SQMIOHandle* none = nullptr;
  EXPECT_EQ(WriteKeyValue(&h, "Null", &nullText, QMTP_TYPE_STRING), QM_E_INVALIDARG);
  EXPECT_EQ(WriteKeyValue(&h, "Type", &i, 4), QM_E_INVALIDARG);
  EXPECT_EQ(WriteKeyValue(&none, "Handle", &i, QMTP_TYPE_INT), QM_E_INVALIDARG);
  EXPECT_EQ(WriteKeyValue(&h, "Value", nullptr, QMTP_TYPE_INT), QM_E_NULLARG);
  drive.Close(&h);
  // A float is written with six decimals and a string in quotes, and each pair ends in ";\n".
  EXPECT_EQ(GetFile(dir.Path() + "out.ini"), "Name = \"x y\";\nRatio = 2.500000;\nCount = -9;\n");

  ASSERT_EQ(drive.Open(&h, "", "out.ini", true), QMIO_OK);
  // A handle opened for reading makes the write itself fail with QM_E_FAIL rather than with an
  // argument error.
  EXPECT_EQ(WriteKeyValue(&h, "Count", &i, QMTP_TYPE_INT), QM_E_FAIL) << "read-only handle";
  drive.Close(&h);
}

TEST_F(TextParserTest, SourceAndFileStates) {
  CQMTextParser p;
  char c;
  // Before SetSource, opening reports the parser as unbound and reading reports it as not ready.
  EXPECT_EQ(p.OpenFile("t.txt"), QMTP_E_NOTBOUND);
  EXPECT_EQ(p.GetChar(c), QMTP_E_NOTREADY);
  EXPECT_EQ(p.SetSource(nullptr, ""), QMTP_E_NODRIVE);
  ASSERT_EQ(p.SetSource(&drive, ""), QMTP_OK);
  // A missing file gives QMTP_E_NOTREADY, the same code as reading with no file open.
  EXPECT_EQ(p.OpenFile("missing.txt"), QMTP_E_NOTREADY);
  PutFile(dir.Path() + "one.txt", "abcdefghij");
  PutFile(dir.Path() + "two.txt", "");
  ASSERT_EQ(p.OpenFile("ONE.TXT"), QMTP_OK);
  // While a file is open, the source cannot be changed and a second file cannot be opened.
  EXPECT_EQ(p.SetSource(&drive, ""), QMTP_E_FILEOPEN);
  EXPECT_EQ(p.OpenFile("two.txt"), QMTP_E_NOTREADY) << "one file at a time";
  EXPECT_EQ(p.GetChar(c), QMTP_OK);
  // The drive counts the parser's open handle, and CloseFile brings the count back to zero.
  EXPECT_EQ(drive.GetOpenCount(), 1u);
  p.CloseFile();
  EXPECT_EQ(drive.GetOpenCount(), 0u);
  EXPECT_EQ(p.GetChar(c), QMTP_E_NOTREADY);
  // A second, empty file must not replay what was left of the first.
  ASSERT_EQ(p.OpenFile("two.txt"), QMTP_OK);
  EXPECT_EQ(p.GetChar(c), QMTP_EOF);
  p.CloseFile();
}
