// CQMTextParser: the one tokenizer of the program's text files (options,
// sub-drive list, font descriptions), reading through a drive so a file may
// lie in a folder or in a pack.
//
// Files are fetched in 30-byte blocks. Carriage returns and tabs are always
// dropped; '//' line comments and '/* */' block comments are skipped by every
// reader, inside quoted strings too. Two flags shape GetChar: skipNewlines
// (line feeds dropped) and skipBlanks (spaces dropped); both start true, and
// the readers that need line ends or blanks set them for their own duration.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"
#include "engine/drive/QMIODrive.h"

using QMTPRESULT = std::uint32_t;

constexpr QMTPRESULT QMTP_E_READ = 0;
constexpr QMTPRESULT QMTP_OK = 1;
constexpr QMTPRESULT QMTP_E_OUTOFMEMORY = 2;  // SetSource
constexpr QMTPRESULT QMTP_E_NODRIVE = 5;      // SetSource given no drive
constexpr QMTPRESULT QMTP_E_NOTBOUND = 6;     // OpenFile before SetSource
constexpr QMTPRESULT QMTP_E_NOTREADY = 7;     // no file open, or the drive could not open it
constexpr QMTPRESULT QMTP_E_FILEOPEN = 8;     // SetSource while a file is open
constexpr QMTPRESULT QMTP_EOF = 11;
constexpr QMTPRESULT QMTP_E_SYNTAX = 12;      // the expected token is not there

// Value types of ReadKeyValue and WriteKeyValue.
constexpr std::uint32_t QMTP_TYPE_STRING = 0;  // CQMString, written in double quotes
constexpr std::uint32_t QMTP_TYPE_FLOAT = 3;   // float, written with "%f"
constexpr std::uint32_t QMTP_TYPE_INT = 8;     // std::int32_t, written with "%d"

class CQMTextParser {
public:
  static constexpr std::uint32_t kBlockSize = 30;

  CQMTextParser();
  // Frees the buffer; does not close an open file.
  ~CQMTextParser();
  CQMTextParser(const CQMTextParser&) = delete;
  CQMTextParser& operator=(const CQMTextParser&) = delete;

  // Binds the drive (not owned) and the folder of the files to parse.
  QMTPRESULT SetSource(IQMIODrive* drive, const CQMIOPath& folder);
  // Opens folder + name read-only. 6 unbound, 7 when the drive fails.
  QMTPRESULT OpenFile(const CQMString& name);
  void CloseFile();
  bool IsOpen() const { return open_; }

  // The next character after dropping what the flags and comments say.
  QMTPRESULT GetChar(char& c);
  // Steps back one byte, reloading the previous block when needed.
  void Unget();

  // The next non-empty line, without its line end. 11 at the end of the file
  // (with whatever the last line held in s).
  QMTPRESULT ReadLine(CQMString& s);
  // The next word; words end at blanks and line ends. 1 when one was read.
  QMTPRESULT ReadWord(CQMString& s);
  // Everything up to stop (consumed), line ends dropped. Always 1.
  QMTPRESULT ReadUntil(CQMString& s, char stop);
  // "text" with \" for a quote; any other escaped character is dropped.
  // 0 at the end of the file, 12 without an opening or closing quote.
  QMTPRESULT ReadQuotedString(CQMString& s);
  // The decimal digits at the reading point (possibly none).
  QMTPRESULT ReadDigits(CQMString& s);
  // [+|-]digits; 12 when that is not what follows.
  QMTPRESULT ReadInt(std::int32_t& i);
  // Signs (the last decides), digits, optionally '.' and digits.
  QMTPRESULT ReadFloat(float& f);
  // One "key = value;" pair of the given type (value points to a CQMString,
  // float or std::int32_t). QM_OK, or QM_E_FAIL on any syntax error or end of
  // file, leaving key and value untouched.
  QMRESULT ReadKeyValue(CQMString& key, void* value, std::uint32_t type);

private:
  QMTPRESULT Fill(std::uint32_t offset, std::uint32_t position);
  // Called after a '/': true when a comment followed and was dropped.
  bool SkipComment();
  void ResetBuffer();
  // Turns both flags off and reads past spaces and line ends; the caller
  // restores the flags.
  QMTPRESULT FirstAfterWhitespace(char& c);

  bool bound_ = false;
  bool open_ = false;
  IQMIODrive* drive_ = nullptr;
  CQMIOPath folder_;
  CQMString fileName_;
  SQMIOHandle* handle_ = nullptr;
  std::uint32_t capacity_ = kBlockSize;
  std::uint32_t filled_ = kBlockSize;
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t bufferOffset_ = 0;  // file offset of buffer_[0]
  std::uint32_t readPos_ = kBlockSize;
  bool skipNewlines_ = true;
  bool inComment_ = false;
  bool skipBlanks_ = true;
};

// The text of one "key = value;" line with its line feed. QM_E_NULLARG for a
// null value, QM_E_INVALIDARG for a bad type or a null string.
QMRESULT QMFormatKeyValue(CQMString& line, const CQMString& key, const void* value,
                          std::uint32_t type);
// Writes that line through the handle's drive. QM_E_INVALIDARG also for a
// null handle; QM_E_FAIL when the write fails.
QMRESULT WriteKeyValue(SQMIOHandle** handle, const CQMString& key, const void* value,
                       std::uint32_t type);
