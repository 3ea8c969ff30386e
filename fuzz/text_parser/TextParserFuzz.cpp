// The tokenizer over arbitrary text: the options file, the sub-drive list's
// word loop, line reading, and a random mix of every reader steered by the
// input's own bytes (which also drives put-backs across block boundaries).
#include <cstddef>
#include <cstdint>

#include "engine/frame/QMOptions.h"
#include "engine/frame/QMTextParser.h"
#include "fuzz/common/QMFuzzMemoryDrive.h"

namespace {

void MixedReaders(CQMTextParser& parser, const std::uint8_t* data, std::size_t size) {
  CQMString s, key;
  char c;
  float f;
  std::int32_t i;
  // Readers stop at the end of the file; the cap only bounds Unget games.
  const std::size_t steps = 4 * size + 64;
  for (std::size_t n = 0; n < steps; ++n) {
    const std::uint8_t op = size ? data[(n * 7) % size] : 0;
    switch (op % 12) {
      case 0: parser.GetChar(c); break;
      case 1: parser.Unget(); break;
      case 2: parser.ReadLine(s); break;
      case 3: parser.ReadWord(s); break;
      case 4: parser.ReadUntil(s, static_cast<char>(op)); break;
      case 5: parser.ReadQuotedString(s); break;
      case 6: parser.ReadDigits(s); break;
      case 7: parser.ReadInt(i); break;
      case 8: parser.ReadFloat(f); break;
      case 9: parser.ReadKeyValue(key, &s, QMTP_TYPE_STRING); break;
      case 10: parser.ReadKeyValue(key, &f, QMTP_TYPE_FLOAT); break;
      default: parser.ReadKeyValue(key, &i, QMTP_TYPE_INT); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CQMFuzzMemoryDrive drive;
  drive.Put("ini\\", "input.ini", data, size);

  CQMOptions options;
  options.LoadOptions(&drive, "ini\\", "input.ini");
  CQMString text = options.BuildText();

  CQMTextParser parser;
  parser.SetSource(&drive, "ini/");
  CQMString s;
  if (parser.OpenFile("input.ini") == QMTP_OK) {
    while (parser.ReadWord(s) == QMTP_OK) s.MakeUpper();
    parser.CloseFile();
  }
  if (parser.OpenFile("INPUT.INI") == QMTP_OK) {
    while (parser.ReadLine(s) == QMTP_OK) {
    }
    parser.CloseFile();
  }
  if (parser.OpenFile("input.ini") == QMTP_OK) {
    MixedReaders(parser, data, size);
    parser.CloseFile();
  }
  if (drive.GetOpenCount() != 0) __builtin_trap();  // every reader must hand its file back
  return 0;
}
