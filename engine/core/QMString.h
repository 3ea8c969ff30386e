// CQMString: the engine's byte string. One exact-size heap buffer holding a
// zero-terminated text; copied by value everywhere; no encoding work.
//
// The null state (text null, size 0) arises only from construction from a null
// pointer or from copying such a string. Everything else treats it as empty.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define QM_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QM_PRINTF_FORMAT(fmt, args)
#endif

class CQMString {
public:
  // Bytes the formatted constructor may produce, terminator included.
  static constexpr int kFormatBufferSize = 2304;

  CQMString();
  CQMString(const char* text);  // NOLINT: implicit by design, texts flow everywhere
  CQMString(const CQMString& other);
  CQMString(CQMString&& other) noexcept;
  // The first n characters of source (all of it when n >= its length).
  CQMString(const CQMString& source, int n);
  // At most count characters of source from position start.
  CQMString(const CQMString& source, int count, int start);
  virtual ~CQMString();

  // The formatted construction, printf-style. A separate name rather than a
  // constructor, so a plain text is never taken for a format by accident.
  // Output longer than the buffer is cut, never overflows; a null format or an
  // empty expansion gives the empty string.
  static CQMString Format(const char* format, ...) QM_PRINTF_FORMAT(1, 2);

  CQMString& operator=(const char* text);
  CQMString& operator=(const CQMString& other);
  CQMString& operator=(CQMString&& other) noexcept;

  const char* GetText() const { return text_; }
  int GetLength() const { return size_ - 1; }
  // Pointer to byte i; an index outside 0..length yields the terminator.
  const char* GetAt(int i) const;
  char GetLastChar() const;

  bool operator==(const CQMString& other) const;
  bool operator!=(const CQMString& other) const { return !(*this == other); }

  int Find(char c) const;
  int Find(char c, int start) const;
  int ReverseFind(char c) const;

  CQMString Head(int i) const;
  CQMString Tail(int i) const;
  CQMString Sub(int from, int to) const;

  void Append(const CQMString& other);
  CQMString operator+(const CQMString& other) const;
  void MakeUpper();
  void Replace(char a, char b);

  bool ToInt(std::int32_t& out) const;
  bool ToUnsigned(std::uint32_t& out) const;

private:
  void Assign(const char* text, int length);
  void Free();

  char* text_ = nullptr;
  std::int32_t size_ = 0;
};
