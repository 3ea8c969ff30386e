// The font loader over an arbitrary glyph file, then the input drawn and
// measured as text with those glyphs, so every byte value and long texts
// through the batch are covered too. The renderer is the GUI tests' recorder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gui/QMBitmapFont.h"
#include "fuzz/common/QMFuzzMemoryDrive.h"
#include "tests/gui/RecordingRender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CQMFuzzMemoryDrive drive;
  drive.Put("fonts/", "input.fnt", data, size);
  CRecordingRender render;
  {
    CQMBitmapFont font;
    if (font.Load(&render, &drive, "fonts/", "input") != QM_OK) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    font.MeasureText(text.c_str());
    font.DrawText(0, 0, "%s", text.c_str());
    font.DrawText(-5, 300, "%s%s", text.c_str(), text.c_str());
    font.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    font.Flush(false);
  }
  return 0;
}
