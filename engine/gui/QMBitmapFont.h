// CQMBitmapFont: a font whose glyphs are rectangles of one 256 x 256 texture,
// described by a text file of lines "c = x y width height" (the font name
// with extension "fnt"; the picture has extension "tga"). Text is batched as
// textured quads into one vertex buffer and drawn as a triangle list when the
// batch is full, when the colour changes or when the owner flushes.
//
// The colour reaches the screen as the material's ambient colour: the
// renderer's lighting turns it into the vertex colour, which the device's
// stage 0 modulates with the glyph texture; blending uses the glyph alpha.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"
#include "engine/drive/QMIODrive.h"
#include "engine/gui/QMFont.h"

class IQMRender;
class IQMRCVertexBufferSS;

// The batch vertex: position, then one coordinate set (vertex format 9).
struct SQMRCVertex9 {
  float x, y, z;
  float u, v;
};
static_assert(sizeof(SQMRCVertex9) == 20, "20-byte vertex");

// One character's glyph as the font holds it.
struct SQMGlyph {
  std::uint16_t x = 0, y = 0;           // top-left pixel in the texture
  std::uint16_t width = 0, height = 0;  // also the pen advance
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class CQMBitmapFont final : public IQMFont {
 public:
  static constexpr std::uint32_t kBatchVertices = 300;  // 50 glyphs of two triangles
  static constexpr std::int32_t kVertexFormat = 9;
  static constexpr int kTextBufferSize = 256;  // formatted text, terminator included
  static constexpr int kMaxGlyphLines = 256;
  static constexpr float kTextureSize = 256.0f;

  CQMBitmapFont();
  ~CQMBitmapFont();
  CQMBitmapFont(const CQMBitmapFont&) = delete;
  CQMBitmapFont& operator=(const CQMBitmapFont&) = delete;

  // Reads folder + name.fnt through the drive, loads folder + name.tga
  // through the renderer's texture container, makes the material and the
  // batch. QM_OK; QM_E_ALREADY when loaded; QM_E_NULLARG for no renderer;
  // QM_E_FAIL when the glyph file does not open, the picture does not load
  // or the batch cannot be made. Glyph lines after the first malformed one
  // are ignored.
  QMRESULT Load(IQMRender* renderer, IQMIODrive* drive, const CQMIOPath& folder, const CQMString& name);

  // Pending text keeps the colour it was drawn in.
  void SetColor(const SQMRCColorRGBf& color) override;
  // Formats into a 256-byte buffer; longer text is cut. Bytes of 128 and
  // above draw as '8'.
  QM_PRINTF_FORMAT(4, 5) void DrawText(std::int32_t x, std::int32_t y, const char* format, ...) override;
  // Width: the sum of the glyph widths; height: the tallest glyph.
  CQMSize MeasureText(const CQMString& text) override;
  // Draws the pending glyphs. keepState leaves the material and the blend
  // states to the caller.
  void Flush(bool keepState);
  // Gives back the batch, material, texture and renderer reference.
  void Release();

  bool IsLoaded() const { return loaded_; }
  std::int32_t GetMaterial() const { return material_; }
  std::int32_t GetTexture() const { return texture_; }
  // Vertices written and not yet drawn.
  std::uint32_t GetPendingVertices() const { return count_; }
  SQMGlyph GetGlyph(std::uint8_t code) const;

 private:
  static std::uint8_t GlyphIndex(char c);

  struct SPosition {
    std::uint16_t x = 0, y = 0;
  };
  struct SExtent {
    std::uint16_t width = 0, height = 0;
  };
  struct SCoordinates {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };

  bool loaded_ = false;
  IQMRender* renderer_ = nullptr;
  std::int32_t material_ = -1;
  std::int32_t texture_ = -1;
  IQMRCVertexBufferSS* vertices_ = nullptr;
  std::uint32_t count_ = 0;
  SPosition position_[256];
  SExtent size_[256];
  SCoordinates coordinates_[256];
};
