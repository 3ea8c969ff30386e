/*
 * Tests CQMString across its edge cases. It covers the difference between an empty string and the
 * null state that a null pointer gives, and substring helpers whose indices are clamped. It also
 * covers search and comparison, in-place changes including a string appending or assigning from
 * itself, integer parsing, and Format's bounded output. Each case checks both the result and that
 * nothing is read or written outside the string's buffer.
 */
#include "engine/core/QMString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Turns a null text into "<null>" so a null-state string can take part in string comparisons.
std::string S(const CQMString& s) { return s.GetText() ? s.GetText() : "<null>"; }

TEST(QMString, EmptyAndNullStates) {
  CQMString empty;
  EXPECT_EQ(empty.GetLength(), 0);
  ASSERT_NE(empty.GetText(), nullptr);
  EXPECT_EQ(empty.GetText()[0], 0);

  CQMString null(static_cast<const char*>(nullptr));
  EXPECT_EQ(null.GetText(), nullptr);
  // Only the null state reports length -1; a default-constructed string reports 0 and has a real
  // empty buffer.
  EXPECT_EQ(null.GetLength(), -1);
  CQMString copy(null);
  EXPECT_EQ(copy.GetText(), nullptr);
  EXPECT_EQ(null, CQMString(""));  // null compares as empty
  EXPECT_EQ(*null.GetAt(0), 0);
  EXPECT_EQ(null.GetLastChar(), 0);
  EXPECT_EQ(null.Find('a'), -1);
  EXPECT_EQ(null.ReverseFind('a'), -1);

  // Assigning a null pointer gives an empty string with a buffer, not the null state the
  // constructor gives.
  null = static_cast<const char*>(nullptr);
  ASSERT_NE(null.GetText(), nullptr);
  EXPECT_EQ(null.GetLength(), 0);

  CQMString assigned("x");
  assigned = copy;  // a null-state source assigns as empty
  ASSERT_NE(assigned.GetText(), nullptr);
  EXPECT_EQ(assigned.GetLength(), 0);
}

// Head(n) keeps indices 0 to n inclusive, so Head(2) is "abc". Tail(n) drops the first n. Sub(a,
// b) is the half-open range [a, b), and every index is clamped to the string: Sub(-3, 2) is "ab",
// and a reversed or past-end range is empty. CQMString(s, n) takes the first n characters;
// CQMString(s, n, from) takes n starting at index from, so 9 from 4 is clamped to "ef".
TEST(QMString, PiecesOfAbcdef) {
  const CQMString s("abcdef");
  struct Case {
    const char* what;
    CQMString got;
    const char* want;
  } cases[] = {
      {"Head(2)", s.Head(2), "abc"},        {"Head(5)", s.Head(5), "abcdef"},
      {"Head(9)", s.Head(9), "abcdef"},     {"Head(-1)", s.Head(-1), ""},
      {"Tail(2)", s.Tail(2), "cdef"},       {"Tail(0)", s.Tail(0), "abcdef"},
      {"Tail(-4)", s.Tail(-4), "abcdef"},   {"Tail(6)", s.Tail(6), ""},
      {"Tail(40)", s.Tail(40), ""},         {"Sub(0,5)", s.Sub(0, 5), "abcde"},
      {"Sub(0,6)", s.Sub(0, 6), "abcdef"},  {"Sub(0,9)", s.Sub(0, 9), "abcdef"},
      {"Sub(2,4)", s.Sub(2, 4), "cd"},      {"Sub(-3,2)", s.Sub(-3, 2), "ab"},
      {"Sub(4,2) backwards", s.Sub(4, 2), ""},
      {"Sub(9,12) past end", s.Sub(9, 12), ""},
      {"first 3", CQMString(s, 3), "abc"},  {"first 0", CQMString(s, 0), ""},
      {"2 from 4", CQMString(s, 2, 4), "ef"},
      {"9 from 4", CQMString(s, 9, 4), "ef"},
      {"2 from 6", CQMString(s, 2, 6), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.got), c.want) << c.what;
}

TEST(QMString, FindAndCompare) {
  // The terminator counts as findable, at index equal to the length.
  EXPECT_EQ(CQMString("abc").Find('\0'), 3);
  EXPECT_EQ(CQMString("name.tga.fnt").ReverseFind('.'), 8);
  EXPECT_EQ(CQMString("name.tga.fnt").Find('.'), 4);
  // The second argument is the start index, so from 5 the next dot is the one at 8; a start past
  // the end gives -1.
  EXPECT_EQ(CQMString("name.tga.fnt").Find('.', 5), 8);
  EXPECT_EQ(CQMString("abc").Find('a', 4), -1);
  EXPECT_EQ(CQMString("abc").Find('z'), -1);
  EXPECT_EQ(CQMString("abc").GetLastChar(), 'c');
  EXPECT_EQ(CQMString("").GetLastChar(), 0);
  EXPECT_TRUE(CQMString("abc") == CQMString("abc"));
  EXPECT_TRUE(CQMString("abc") != CQMString("abd"));
  EXPECT_TRUE(CQMString("ab") != CQMString("abc"));
  // GetAt never leaves the buffer.
  const CQMString s("abc");
  EXPECT_EQ(*s.GetAt(1), 'b');
  EXPECT_EQ(*s.GetAt(3), 0);
  EXPECT_EQ(*s.GetAt(100), 0);
  EXPECT_EQ(*s.GetAt(-5), 0);
}

TEST(QMString, ModifyAndConcatenate) {
  CQMString a("fonts/");
  const CQMString b("Kerid5");
  const CQMString joined = a + b;
  EXPECT_EQ(S(joined), "fonts/Kerid5");
  EXPECT_EQ(S(a), "fonts/");
  a.Append(b);
  EXPECT_EQ(S(a), "fonts/Kerid5");
  EXPECT_EQ(a.GetLength(), 12);
  a.MakeUpper();
  EXPECT_EQ(S(a), "FONTS/KERID5");
  a.Replace('/', '\\');
  EXPECT_EQ(S(a), "FONTS\\KERID5");
  CQMString self("ab");
  // Appending a string to itself doubles it, so the source must be read before the buffer is
  // changed.
  self.Append(self);
  EXPECT_EQ(S(self), "abab");
  self = self.GetText() + 1;  // assigning from inside our own buffer
  EXPECT_EQ(S(self), "bab");
}

TEST(QMString, NumberConversion) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } ints[] = {{"-42", true, -42}, {"+7", true, 7},   {"4a", false, 99}, {"-", true, 0},
              {"", false, 99},    {"123", true, 123}, {"1-2", false, 99}, {" 1", false, 99},
              {"4294967297", true, 1}};  // wraps past 32 bits
  for (const Case& c : ints) {
    // The value is preset to 99 so failed parses can be seen to leave it unchanged.
    std::int32_t v = 99;
    EXPECT_EQ(CQMString(c.text).ToInt(v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  std::uint32_t u = 5;
  EXPECT_TRUE(CQMString("4000000000").ToUnsigned(u));
  EXPECT_EQ(u, 4000000000u);
  u = 5;
  // ToUnsigned rejects any sign as well as empty text, and leaves u at 5.
  EXPECT_FALSE(CQMString("+1").ToUnsigned(u));
  EXPECT_FALSE(CQMString("").ToUnsigned(u));
  EXPECT_EQ(u, 5u);
}

TEST(QMString, FormattedIsBounded) {
  EXPECT_EQ(S(CQMString::Format("%.2d", 5)), "05");
  EXPECT_EQ(S(CQMString::Format("%s", "")), "");
  // An expansion far past the buffer is cut to fit, never written past it.
  const std::string big(10000, 'x');
  const CQMString cut = CQMString::Format("%s!", big.c_str());
  // The result is kFormatBufferSize - 1 characters, all 'x', so the "!" after the long argument is
  // lost.
  EXPECT_EQ(cut.GetLength(), CQMString::kFormatBufferSize - 1);
  EXPECT_EQ(std::string(cut.GetText()), std::string(CQMString::kFormatBufferSize - 1, 'x'));
}

}  // namespace
