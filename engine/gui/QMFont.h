// IQMFont: what the GUI and the game need of a font. Text is drawn with
// printf-style formats; pass "%s" and the text for anything a person typed or
// a file supplied, so it is never read as a format.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMString.h"
#include "engine/gui/QMGUISize.h"

class IQMFont {
 public:
  virtual void SetColor(const SQMRCColorRGBf& color) = 0;
  // (x, y): top-left of the first glyph, in logical-screen pixels.
  QM_PRINTF_FORMAT(4, 5) virtual void DrawText(std::int32_t x, std::int32_t y, const char* format, ...) = 0;
  // The text as drawn, unformatted.
  virtual CQMSize MeasureText(const CQMString&) { return {}; }

 protected:
  // Fonts are destroyed through their concrete type.
  ~IQMFont() = default;
};
