/*
 * Loads a bitmap font from a glyph description file and a texture, then draws text by writing six
 * vertices per character into a locked vertex buffer. Load fills the per-character position, size
 * and texture-coordinate tables and acquires the renderer reference, texture, material and buffer
 * that Release gives back. DrawText, SetColor and Flush share count_: DrawText grows it, and Flush
 * draws that many vertices and resets it to zero. Text from several DrawText calls therefore goes
 * out in one draw, made when the batch fills, the colour changes or the owner flushes.
 */
#include "engine/gui/QMBitmapFont.h"

#include <cstdarg>
#include <cstdio>

#include "engine/frame/QMTextParser.h"
#include "engine/render/QMRCBuffers.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"

CQMBitmapFont::CQMBitmapFont() = default;

CQMBitmapFont::~CQMBitmapFont() {
  Release();
}

std::uint8_t CQMBitmapFont::GlyphIndex(char c) {
  // The glyph files describe ASCII only; every byte above it shows as '8'.
  const auto code = static_cast<std::uint8_t>(c);
  return code >= 128 ? static_cast<std::uint8_t>('8') : code;
}

SQMGlyph CQMBitmapFont::GetGlyph(std::uint8_t code) const {
  SQMGlyph g;
  g.x = position_[code].x;
  g.y = position_[code].y;
  g.width = size_[code].width;
  g.height = size_[code].height;
  g.u0 = coordinates_[code].u0;
  g.v0 = coordinates_[code].v0;
  g.u1 = coordinates_[code].u1;
  g.v1 = coordinates_[code].v1;
  return g;
}

QMRESULT CQMBitmapFont::Load(IQMRender* renderer, IQMIODrive* drive, const CQMIOPath& folder,
                             const CQMString& name) {
  // A second Load is refused; after a failed Load loaded_ is still false, so Load may be called
  // again.
  if (loaded_) return QM_E_ALREADY;
  if (!renderer) return QM_E_NULLARG;

  CQMTextParser parser;
  parser.SetSource(drive, folder);
  if (parser.OpenFile(SetExtension(name, "fnt")) != QMTP_OK) return QM_E_FAIL;
  // At most 256 lines are read; a character described twice keeps the values of its later line.
  for (int line = 0; line < kMaxGlyphLines; ++line) {
    CQMString text;
    const QMTPRESULT r = parser.ReadLine(text);
    // At the end of the file ReadLine still hands over a last line that had
    // no line end.
    if (r != QMTP_OK && r != QMTP_EOF) break;
    char c = 0;
    unsigned x = 0, y = 0, w = 0, h = 0;
    // %c takes the first character as it stands, whitespace included, so a line starting with a
    // space describes the space glyph; an empty line or one with fewer than five fields ends the
    // reading.
    if (!text.GetText() || std::sscanf(text.GetText(), "%c = %u %u %u %u", &c, &x, &y, &w, &h) != 5) break;
    const auto code = static_cast<std::uint8_t>(c);
    position_[code] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
    size_[code] = {static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
    // For a glyph at x = 16, y = 0, width 8, height 16: u0 = 16.5 / 256 ≈ 0.064, u1 = 24 / 256 ≈
    // 0.094, v0 = 1 - 0.5 / 256 ≈ 0.998, v1 = 1 - 16 / 256 = 0.9375; the half-pixel offset applies
    // only to the top-left corner.
    const SPosition& p = position_[code];
    const SExtent& s = size_[code];
    // v runs upwards: a glyph's top row sits near v = 1.
    coordinates_[code] = {(p.x + 0.5f) / kTextureSize, 1.0f - (p.y + 0.5f) / kTextureSize,
                          (p.x + s.width) / kTextureSize, 1.0f - (p.y + s.height) / kTextureSize};
  }
  parser.CloseFile();

  // The reference is taken before the texture and material so the failure paths below can hand
  // everything back through Release, which frees nothing beyond the batch while renderer_ is null.
  renderer_ = renderer;
  renderer_->AddRef();

  if (IQMRCTextureContainer* textures = renderer_->GetTextureContainer()) {
    texture_ = textures->LoadTexture(0, CQMRCTextureID(folder.GetString(), SetExtension(name, "tga")));
  }
  // With no material container material_ stays -1 and the load still succeeds; SetColor then
  // changes nothing.
  if (IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer()) {
    const SQMRCColorRGBf white{1.0f, 1.0f, 1.0f, 1.0f};
    material_ = materials->AddMaterial(white, white, white, 0);
  }
  // Only a missing texture fails here; the material is not checked.
  if (texture_ == -1) {
    Release();
    return QM_E_FAIL;
  }
  vertices_ = renderer_->CreateVertexBufferSS(kVertexFormat, kBatchVertices);
  if (!vertices_) {
    Release();
    return QM_E_FAIL;
  }
  loaded_ = true;
  return QM_OK;
}

void CQMBitmapFont::Release() {
  if (vertices_) {
    vertices_->Release();
    vertices_ = nullptr;
  }
  count_ = 0;
  // Each handle is reset to -1 and each pointer to null, so a second Release does nothing more.
  if (!renderer_) return;
  if (material_ != -1) {
    if (IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer())
      materials->ReleaseMaterial(material_);
    material_ = -1;
  }
  if (texture_ != -1) {
    if (IQMRCTextureContainer* textures = renderer_->GetTextureContainer())
      textures->ReleaseTexture(texture_);
    texture_ = -1;
  }
  renderer_->Release();
  renderer_ = nullptr;
}

void CQMBitmapFont::SetColor(const SQMRCColorRGBf& color) {
  if (!loaded_ || !renderer_) return;
  // Glyphs already batched are drawn now, in the old colour, before the material's ambient colour
  // changes.
  Flush(false);
  IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer();
  if (materials && material_ != -1) materials->SetMaterialAmbient(material_, color);
}

void CQMBitmapFont::DrawText(std::int32_t x, std::int32_t y, const char* format, ...) {
  if (!loaded_ || !format || !vertices_) return;
  char text[kTextBufferSize];
  va_list args;
  va_start(args, format);
  // At most 255 characters plus the terminator are written; a negative result is a formatting
  // error and draws nothing.
  const int n = std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (n < 0) return;

  SQMRCVertexBufferSSLock lock;
  // Writing resumes at count_, so glyphs still pending from earlier calls are kept.
  auto lockBatch = [&]() -> SQMRCVertex9* {
    if (!vertices_->Lock(lock)) return nullptr;
    // Never write past a buffer smaller than the batch it was made for.
    if (!lock.vertices || lock.vertexCount < kBatchVertices) {
      vertices_->Unlock();
      return nullptr;
    }
    return static_cast<SQMRCVertex9*>(lock.vertices);
  };
  SQMRCVertex9* batch = lockBatch();
  if (!batch) return;

  float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  // Each glyph is two triangles over the rectangle from (px, py) to (px + w, py + h); the pen only
  // moves right by the glyph width, so a newline character draws as a glyph and does not start a
  // new line.
  for (const char* p = text; *p; ++p) {
    const std::uint8_t code = GlyphIndex(*p);
    const float w = size_[code].width;
    const float h = size_[code].height;
    const SCoordinates& t = coordinates_[code];
    SQMRCVertex9* v = batch + count_;
    v[0] = {px, py, 0.0f, t.u0, t.v0};
    v[1] = {px + w, py, 0.0f, t.u1, t.v0};
    v[2] = {px, py + h, 0.0f, t.u0, t.v1};
    v[3] = {px + w, py + h, 0.0f, t.u1, t.v1};
    v[4] = {px, py + h, 0.0f, t.u0, t.v1};
    v[5] = {px + w, py, 0.0f, t.u1, t.v0};
    px += w;
    count_ += 6;
    // 300 is a multiple of 6, so the batch fills exactly after 50 glyphs; Flush resets count_, so
    // the fresh lock is written from its start.
    if (count_ >= kBatchVertices) {
      vertices_->Unlock();
      Flush(false);
      batch = lockBatch();
      if (!batch) return;
    }
  }
  vertices_->Unlock();
}

CQMSize CQMBitmapFont::MeasureText(const CQMString& text) {
  CQMSize size;
  if (!loaded_) return size;
  const char* s = text.GetText();
  // A null text measures as zero; the stored length bounds the loop, not a terminator.
  for (int i = 0; s && i < text.GetLength(); ++i) {
    const std::uint8_t code = GlyphIndex(s[i]);
    size.width += size_[code].width;
    if (size_[code].height > size.height) size.height = size_[code].height;
  }
  return size;
}

void CQMBitmapFont::Flush(bool keepState) {
  if (!loaded_ || count_ == 0 || !renderer_ || !vertices_) return;
  IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
  if (textures) {
    textures->BindTexture(0, texture_);
    // Stage 1 gets no texture and its colour operation is disabled, so it adds nothing to the
    // glyph colour.
    textures->BindTexture(1, -1);
  }
  if (!keepState) {
    if (IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer())
      materials->ApplyMaterial(material_);
    renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_SRCALPHA);
    renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_INVSRCALPHA);
    renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 1);
  }
  if (textures) textures->SetTextureStageState(1, QMRC_TSS_COLOROP, QMRC_TOP_DISABLE);
  renderer_->SetCurrentVertexBuffer(vertices_);
  // Six vertices per glyph make two triangles, so 12 pending vertices draw as 4 triangles.
  renderer_->DrawPrimitive(QMRC_PT_TRIANGLELIST, 0, static_cast<std::int32_t>(count_ / 3));
  count_ = 0;
}
