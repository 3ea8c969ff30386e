/*
 * Reads text files through a drive in blocks of capacity_ bytes. GetChar is the one place where
 * characters are fetched, filtered by the two skip flags and stripped of comments, and Unget steps
 * back one byte, reloading the previous block when needed. The token readers build on these two
 * and save and restore the skip flags through CFlagScope, so their changes never reach the caller.
 * ReadKeyValue combines ReadUntil, a typed reader and a required ';', and QMFormatKeyValue writes
 * the same shape back.
 */
#include "engine/frame/QMTextParser.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Saves the two reading flags and puts them back when the reader returns.
class CFlagScope {
public:
  CFlagScope(bool& skipNewlines, bool& skipBlanks)
      : newlines_(skipNewlines), blanks_(skipBlanks), savedNewlines_(skipNewlines),
        savedBlanks_(skipBlanks) {}
  ~CFlagScope() {
    newlines_ = savedNewlines_;
    blanks_ = savedBlanks_;
  }
  CFlagScope(const CFlagScope&) = delete;
  CFlagScope& operator=(const CFlagScope&) = delete;

private:
  bool& newlines_;
  bool& blanks_;
  bool savedNewlines_;
  bool savedBlanks_;
};

}  // namespace

CQMTextParser::CQMTextParser() : fileName_("") {}

CQMTextParser::~CQMTextParser() { delete[] buffer_; }

void CQMTextParser::ResetBuffer() {
  filled_ = 0;
  bufferOffset_ = 0;
  readPos_ = 0;
}

// Any earlier buffer is dropped first, so calling this again on a parser with no open file rebinds
// it. A null drive leaves the parser unbound.
QMTPRESULT CQMTextParser::SetSource(IQMIODrive* drive, const CQMIOPath& folder) {
  if (open_) return QMTP_E_FILEOPEN;
  if (bound_) {
    delete[] buffer_;
    buffer_ = nullptr;
    bound_ = false;
  }
  if (!drive) return QMTP_E_NODRIVE;
  drive_ = drive;
  folder_ = folder;
  buffer_ = new (std::nothrow) std::uint8_t[capacity_];
  if (!buffer_) return QMTP_E_OUTOFMEMORY;
  ResetBuffer();
  bound_ = true;
  return QMTP_OK;
}

QMTPRESULT CQMTextParser::OpenFile(const CQMString& name) {
  if (!bound_) return QMTP_E_NOTBOUND;
  if (drive_->Open(&handle_, folder_, name, true) != QMIO_OK) return QMTP_E_NOTREADY;
  fileName_ = name;
  open_ = true;
  // A second file must not start with the bytes left over from the first.
  ResetBuffer();
  // ResetBuffer leaves bufferOffset_ + filled_ at 0, so this first Fill reads from where the new
  // handle stands, without a seek.
  Fill(0, 0);
  return QMTP_OK;
}

void CQMTextParser::CloseFile() {
  if (!open_) return;
  drive_->Close(&handle_);
  handle_ = nullptr;
  open_ = false;
}

QMTPRESULT CQMTextParser::Fill(std::uint32_t offset, std::uint32_t position) {
  if (!bound_ || !open_) return QMTP_E_NOTREADY;
  // A seek happens only when the requested block does not follow the one held. With 30 bytes held
  // at offset 30, asking for 60 just reads on, while Unget asking for 0 seeks back.
  if (offset != bufferOffset_ + filled_ &&
      drive_->Seek(&handle_, static_cast<std::int32_t>(offset), QMIO_SEEK_START) != QMIO_OK) {
    return QMTP_E_READ;
  }
  std::uint32_t n = 0;
  const QMIORESULT r = drive_->Read(&handle_, buffer_, capacity_, n);
  if (r == QMIO_EOF) return QMTP_EOF;
  if (r != QMIO_OK) return QMTP_E_READ;
  // The buffer now holds this block, whatever happens below.
  filled_ = n;
  bufferOffset_ = offset;
  if (position > filled_) {
    readPos_ = filled_;
    return QMTP_E_READ;
  }
  readPos_ = position;
  return QMTP_OK;
}

void CQMTextParser::Unget() {
  if (readPos_ > 0) {
    --readPos_;
  } else if (bufferOffset_ >= capacity_) {
    Fill(bufferOffset_ - capacity_, capacity_ - 1);
  }
}

QMTPRESULT CQMTextParser::GetChar(char& c) {
  for (;;) {
    if (!bound_ || !open_) return QMTP_E_NOTREADY;
    if (readPos_ >= filled_) {
      // A block shorter than capacity_ was the file's last. When the file length is a multiple of
      // capacity_, the next Fill reads nothing, and filled_ == 0 ends the file instead.
      if (filled_ < capacity_) return QMTP_EOF;
      const QMTPRESULT r = Fill(bufferOffset_ + capacity_, 0);
      if (r != QMTP_OK) return r == QMTP_EOF ? QMTP_EOF : QMTP_E_READ;
      if (filled_ == 0) return QMTP_EOF;
    }
    const char ch = static_cast<char>(buffer_[readPos_++]);
    if (ch == '\r' || ch == '\t') continue;
    if (ch == ' ' && skipBlanks_) continue;
    if (ch == '\n' && skipNewlines_) continue;
    // inComment_ stops the GetChar calls made inside SkipComment from treating a '/' within a
    // comment as the start of another comment.
    if (ch == '/' && !inComment_) {
      inComment_ = true;
      const bool dropped = SkipComment();
      inComment_ = false;
      if (dropped) continue;
    }
    c = ch;
    return QMTP_OK;
  }
}

bool CQMTextParser::SkipComment() {
  char c = 0;
  if (GetChar(c) != QMTP_OK) return true;  // a '/' that ends the file is dropped
  if (c == '/') {
    // Line ends must be seen here even where the caller drops them; the line
    // feed is put back so the comment ends like a line end.
    const bool savedNewlines = skipNewlines_;
    skipNewlines_ = false;
    while (GetChar(c) == QMTP_OK) {
      if (c == '\n') {
        Unget();
        break;
      }
    }
    skipNewlines_ = savedNewlines;
    return true;
  }
  if (c == '*') {
    char previous = 0;
    for (;;) {
      if (GetChar(c) != QMTP_OK) {
        if (previous == '*') return true;
        Unget();  // unterminated: the '/' goes out as a plain character
        return false;
      }
      if (previous == '*' && c == '/') return true;
      previous = c;
    }
  }
  Unget();
  return false;
}

QMTPRESULT CQMTextParser::ReadLine(CQMString& s) {
  CFlagScope scope(skipNewlines_, skipBlanks_);
  skipNewlines_ = false;
  skipBlanks_ = false;
  std::string line;
  QMTPRESULT r;
  char c = 0;
  while ((r = GetChar(c)) == QMTP_OK) {
    // Line feeds that come before any text are passed over, so a blank line never yields an empty
    // result.
    if (c != '\n') {
      line += c;
    } else if (!line.empty()) {
      break;
    }
  }
  s = line.c_str();
  return r;
}

QMTPRESULT CQMTextParser::FirstAfterWhitespace(char& c) {
  skipNewlines_ = false;
  skipBlanks_ = false;
  QMTPRESULT r;
  while ((r = GetChar(c)) == QMTP_OK && (c == ' ' || c == '\n')) {
  }
  return r;
}

QMTPRESULT CQMTextParser::ReadWord(CQMString& s) {
  CFlagScope scope(skipNewlines_, skipBlanks_);
  char c = 0;
  QMTPRESULT r = FirstAfterWhitespace(c);
  std::string word;
  if (r != QMTP_OK) {
    s = "";
    return r;
  }
  do {
    word += c;
  } while (GetChar(c) == QMTP_OK && c != ' ' && c != '\n');
  s = word.c_str();
  return QMTP_OK;
}

QMTPRESULT CQMTextParser::ReadUntil(CQMString& s, char stop) {
  CFlagScope scope(skipNewlines_, skipBlanks_);
  // skipBlanks_ stays as the caller set it. Under the default flags spaces are dropped, so
  // "Fullscreen = " yields the key "Fullscreen". At the end of the file the text gathered so far
  // is returned.
  skipNewlines_ = true;
  std::string text;
  char c = 0;
  while (GetChar(c) == QMTP_OK && c != stop) text += c;
  s = text.c_str();
  return QMTP_OK;
}

QMTPRESULT CQMTextParser::ReadQuotedString(CQMString& s) {
  if (!bound_ || !open_) return QMTP_E_NOTREADY;
  char c = 0;
  // This read comes before the flags change, so under the default flags blanks and line ends
  // before the opening quote are passed over.
  if (GetChar(c) != QMTP_OK) return QMTP_E_READ;
  if (c != '"') return QMTP_E_SYNTAX;
  CFlagScope scope(skipNewlines_, skipBlanks_);
  skipBlanks_ = false;
  std::string text;
  for (;;) {
    if (GetChar(c) != QMTP_OK) return QMTP_E_SYNTAX;
    if (c == '"') break;
    if (c == '\\') {
      if (GetChar(c) != QMTP_OK) return QMTP_E_SYNTAX;
      if (c == '"') text += '"';
      continue;
    }
    text += c;
  }
  s = text.c_str();
  return QMTP_OK;
}

QMTPRESULT CQMTextParser::ReadDigits(CQMString& s) {
  CFlagScope scope(skipNewlines_, skipBlanks_);
  char c = 0;
  QMTPRESULT r = FirstAfterWhitespace(c);
  std::string digits;
  while (r == QMTP_OK && IsDigit(c)) {
    digits += c;
    r = GetChar(c);
  }
  // The first non-digit is put back for the next reader. When the file ended instead, there is
  // nothing to put back.
  if (r == QMTP_OK) Unget();
  s = digits.c_str();
  return (r == QMTP_OK || !digits.empty()) ? QMTP_OK : r;
}

QMTPRESULT CQMTextParser::ReadInt(std::int32_t& i) {
  if (!bound_ || !open_) return QMTP_E_NOTREADY;
  char c = 0;
  if (GetChar(c) != QMTP_OK) return QMTP_E_SYNTAX;
  // Only one sign is taken here, and ReadDigits then passes over blanks and line ends, so "- 5"
  // reads as -5.
  const bool negative = c == '-';
  if (c != '+' && c != '-') Unget();
  CQMString digits;
  ReadDigits(digits);
  if (digits.GetLength() <= 0) return QMTP_E_SYNTAX;
  std::int64_t v = 0;
  for (const char* p = digits.GetText(); *p; ++p) {
    v = v * 10 + (*p - '0');
    // The limit is INT32_MAX + 1 so that "-2147483648" passes, and the check after negation then
    // rejects "2147483648". Checking at each digit keeps v from outgrowing int64_t on long runs of
    // digits.
    if (v > static_cast<std::int64_t>(INT32_MAX) + 1) return QMTP_E_SYNTAX;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return QMTP_E_SYNTAX;
  i = static_cast<std::int32_t>(v);
  return QMTP_OK;
}

QMTPRESULT CQMTextParser::ReadFloat(float& f) {
  if (!bound_ || !open_) return QMTP_E_NOTREADY;
  char c = 0;
  char sign = '+';
  for (;;) {
    if (GetChar(c) != QMTP_OK) return QMTP_E_SYNTAX;
    if (c != '+' && c != '-') break;
    sign = c;
  }
  Unget();
  CQMString whole;
  ReadDigits(whole);

  double value = 0.0;
  for (const char* p = whole.GetText(); *p; ++p) value = value * 10.0 + (*p - '0');
  QMTPRESULT r;
  {
    CFlagScope scope(skipNewlines_, skipBlanks_);
    skipBlanks_ = false;
    // The character after the whole part is read with blanks kept, so "1 .5" stops at 1 and the
    // fraction is not joined.
    r = GetChar(c);
  }
  if (r == QMTP_OK && c == '.') {
    CQMString fraction;
    ReadDigits(fraction);
    double d = 0.0;
    for (const char* p = fraction.GetText(); *p; ++p) d = d * 10.0 + (*p - '0');
    // For "-2.25", the whole part is 2 and the fraction "25" gives 25 * 10^-2 = 0.25, so 2.25,
    // negated below. A leading '.', as in ".5", is accepted with an empty whole part.
    value += d * (1.0 / std::pow(10.0, fraction.GetLength()));
  } else {
    if (r == QMTP_OK) Unget();
    if (whole.GetLength() <= 0) return QMTP_E_SYNTAX;
  }
  if (sign == '-') value = -value;
  // Out of float's range the conversion is undefined; such text means infinity.
  if (value > FLT_MAX) value = HUGE_VAL;
  if (value < -FLT_MAX) value = -HUGE_VAL;
  f = static_cast<float>(value);
  return QMTP_OK;
}

QMRESULT CQMTextParser::ReadKeyValue(CQMString& key, void* value, std::uint32_t type) {
  if (!value) return QM_E_NULLARG;
  if (type != QMTP_TYPE_STRING && type != QMTP_TYPE_FLOAT && type != QMTP_TYPE_INT) {
    return QM_E_INVALIDARG;
  }
  CQMString k;
  // ReadUntil always reports success. Without an '=' it consumes the rest of the file, and the
  // value reader then fails at the end.
  ReadUntil(k, '=');
  CQMString text;
  float f = 0.0f;
  std::int32_t i = 0;
  QMTPRESULT r;
  switch (type) {
    case QMTP_TYPE_STRING: r = ReadQuotedString(text); break;
    case QMTP_TYPE_FLOAT: r = ReadFloat(f); break;
    default: r = ReadInt(i); break;
  }
  if (r != QMTP_OK) return QM_E_FAIL;
  char c = 0;
  if (GetChar(c) != QMTP_OK || c != ';') return QM_E_FAIL;
  key = k;
  switch (type) {
    case QMTP_TYPE_STRING: *static_cast<CQMString*>(value) = text; break;
    case QMTP_TYPE_FLOAT: *static_cast<float*>(value) = f; break;
    default: *static_cast<std::int32_t*>(value) = i; break;
  }
  return QM_OK;
}

QMRESULT QMFormatKeyValue(CQMString& line, const CQMString& key, const void* value,
                          std::uint32_t type) {
  if (!value) return QM_E_NULLARG;
  CQMString text;
  switch (type) {
    case QMTP_TYPE_STRING: {
      const auto* s = static_cast<const CQMString*>(value);
      if (!s->GetText()) return QM_E_INVALIDARG;
      // For key "MusicVolume" and value "10", the line is MusicVolume = "10"; followed by a line
      // feed.
      text = CQMString("\"") + *s + "\"";
      break;
    }
    case QMTP_TYPE_FLOAT:
      text = CQMString::Format("%f", static_cast<double>(*static_cast<const float*>(value)));
      break;
    case QMTP_TYPE_INT:
      text = CQMString::Format("%d", static_cast<int>(*static_cast<const std::int32_t*>(value)));
      break;
    default:
      return QM_E_INVALIDARG;
  }
  line = key.GetText() ? key : CQMString("");
  line.Append(" = ");
  line.Append(text);
  line.Append(";\n");
  return QM_OK;
}

QMRESULT WriteKeyValue(SQMIOHandle** handle, const CQMString& key, const void* value,
                       std::uint32_t type) {
  if (!value) return QM_E_NULLARG;
  if (!handle || !*handle) return QM_E_INVALIDARG;
  CQMString line;
  const QMRESULT r = QMFormatKeyValue(line, key, value, type);
  if (r != QM_OK) return r;
  IQMIODrive* owner = (*handle)->owner;
  if (!owner) return QM_E_FAIL;
  return owner->Write(handle, line.GetText(), static_cast<std::uint32_t>(line.GetLength())) ==
                 QMIO_OK
             ? QM_OK
             : QM_E_FAIL;
}
