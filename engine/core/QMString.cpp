/*
 * Implements CQMString on one heap buffer of length plus one bytes. Every change goes through
 * Assign, which builds the new buffer before Free releases the old one. size_ always counts the
 * terminator, so GetLength is size_ - 1 and gives -1 in the null state. The substring constructors
 * clamp their bounds, and Head, Tail and Sub are built on them; ToInt and ToUnsigned share one
 * digit parser.
 */
#include "engine/core/QMString.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
const char kEmpty[1] = {0};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only; wraps past 32 bits like the original accumulation.
bool AccumulateDigits(const char* p, std::uint32_t& value) {
  // An empty digit run succeeds without touching value.
  if (*p == 0) return true;
  std::uint32_t v = 0;
  for (; *p; ++p) {
    if (!IsDigit(*p)) return false;
    v = v * 10u + static_cast<std::uint32_t>(*p - '0');
  }
  value = v;
  return true;
}
}  // namespace

CQMString::CQMString() { Assign(kEmpty, 0); }

CQMString::CQMString(const char* text) {
  if (text) Assign(text, static_cast<int>(std::strlen(text)));
}

CQMString::CQMString(const CQMString& other) {
  if (other.text_) Assign(other.text_, other.GetLength());
}

// The source is left empty rather than null, so a moved-from string still prints and compares as
// "".
CQMString::CQMString(CQMString&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)), size_(std::exchange(other.size_, 0)) {
  other.Assign(kEmpty, 0);
}

CQMString::CQMString(const CQMString& source, int n) {
  const int len = source.GetLength();
  // n is clamped to the length: with source "abc", an n of 5 copies "abc" and an n of 0 gives "".
  if (source.text_ && n > 0)
    Assign(source.text_, n < len ? n : len);
  else
    Assign(kEmpty, 0);
}

CQMString::CQMString(const CQMString& source, int count, int start) {
  const int len = source.GetLength();
  if (source.text_ && start >= 0 && start < len && count > 0) {
    // Clamps count to the characters left: source "hello" with count 10 and start 2 copies "llo".
    if (count > len - start) count = len - start;
    Assign(source.text_ + start, count);
  } else {
    Assign(kEmpty, 0);
  }
}

CQMString CQMString::Format(const char* format, ...) {
  CQMString result;
  if (!format) return result;
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // A negative return from vsnprintf marks an encoding error and also yields the empty string.
  if (n <= 0) return result;
  // vsnprintf reports the full length; the buffer holds what fitted.
  result.Assign(buffer, n < kFormatBufferSize ? n : kFormatBufferSize - 1);
  return result;
}

CQMString::~CQMString() { Free(); }

CQMString& CQMString::operator=(const char* text) {
  if (text == text_ && text_) return *this;
  if (!text) {
    Assign(kEmpty, 0);
    return *this;
  }
  // text may point into our own buffer: copy before freeing.
  CQMString copy(text);
  return *this = std::move(copy);
}

CQMString& CQMString::operator=(const CQMString& other) {
  if (this == &other) return *this;
  if (!other.text_)
    Assign(kEmpty, 0);
  else
    Assign(other.text_, other.GetLength());
  return *this;
}

CQMString& CQMString::operator=(CQMString&& other) noexcept {
  if (this == &other) return *this;
  Free();
  text_ = std::exchange(other.text_, nullptr);
  size_ = std::exchange(other.size_, 0);
  if (!text_) Assign(kEmpty, 0);  // a moved null-state source assigns as empty
  other.Assign(kEmpty, 0);
  return *this;
}

const char* CQMString::GetAt(int i) const {
  if (!text_) return kEmpty;
  // An index equal to the length is in range and points at the terminator itself.
  if (i < 0 || i > GetLength()) return text_ + GetLength();
  return text_ + i;
}

char CQMString::GetLastChar() const {
  if (GetLength() < 1) return 0;
  return text_[GetLength() - 1];
}

bool CQMString::operator==(const CQMString& other) const {
  const char* a = text_ ? text_ : kEmpty;
  const char* b = other.text_ ? other.text_ : kEmpty;
  return std::strcmp(a, b) == 0;
}

int CQMString::Find(char c) const { return Find(c, 0); }

int CQMString::Find(char c, int start) const {
  if (size_ < 1 || start < 0 || start >= size_) return -1;
  for (int i = start; i < size_; ++i)
    if (text_[i] == c) return i;
  return -1;
}

int CQMString::ReverseFind(char c) const {
  for (int i = GetLength(); i >= 0; --i)
    if (text_[i] == c) return i;
  return -1;
}

CQMString CQMString::Head(int i) const {
  // Head(i) keeps characters 0 through i, which is i + 1 of them: Head(1) of "abcd" is "ab".
  if (i >= GetLength() - 1) return *this;
  return CQMString(*this, i + 1);
}

CQMString CQMString::Tail(int i) const {
  if (i <= 0) return *this;
  // Tail(i) drops the first i characters: Tail(1) of "abcd" is "bcd". An i at or past the length
  // gives the empty string through the constructor's start check.
  return CQMString(*this, GetLength() - i, i);
}

CQMString CQMString::Sub(int from, int to) const {
  // The range is half-open: Sub(1, 3) of "abcd" is "bc", and a negative from counts as 0.
  const int start = from < 0 ? 0 : from;
  if (to <= start) return CQMString();
  return CQMString(*this, to - start, start);
}

void CQMString::Append(const CQMString& other) {
  // The null state's length of -1 is clamped to 0, so appending to it or from it works like
  // appending empty text.
  const int a = GetLength() > 0 ? GetLength() : 0;
  const int b = other.GetLength() > 0 ? other.GetLength() : 0;
  char* joined = new char[a + b + 1];
  if (a) std::memcpy(joined, text_, a);
  if (b) std::memcpy(joined + a, other.text_, b);
  joined[a + b] = 0;
  Free();
  text_ = joined;
  size_ = a + b + 1;
}

CQMString CQMString::operator+(const CQMString& other) const {
  CQMString result(*this);
  result.Append(other);
  return result;
}

void CQMString::MakeUpper() {
  if (!text_) return;
  for (char* p = text_; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

void CQMString::Replace(char a, char b) {
  if (!text_) return;
  for (int i = 0; i < GetLength(); ++i)
    if (text_[i] == a) text_[i] = b;
}

bool CQMString::ToInt(std::int32_t& out) const {
  if (GetLength() < 1) return false;
  const char* p = text_;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = (*p == '-');
    ++p;
  }
  std::uint32_t magnitude = 0;
  if (!AccumulateDigits(p, magnitude)) return false;
  // The magnitude is negated in unsigned arithmetic: "-5" gives 0u - 5 = 4294967291, whose 32-bit
  // pattern is -5.
  out = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

bool CQMString::ToUnsigned(std::uint32_t& out) const {
  if (GetLength() < 1) return false;
  std::uint32_t value = 0;
  // No sign is accepted here, so "+5" fails.
  if (!AccumulateDigits(text_, value)) return false;
  out = value;
  return true;
}

void CQMString::Assign(const char* text, int length) {
  char* buffer = new char[length + 1];
  // The new buffer is filled before Free, so text may point into this string's own buffer.
  if (length) std::memcpy(buffer, text, length);
  buffer[length] = 0;
  Free();
  text_ = buffer;
  size_ = length + 1;
}

void CQMString::Free() {
  delete[] text_;
  text_ = nullptr;
  size_ = 0;
}
