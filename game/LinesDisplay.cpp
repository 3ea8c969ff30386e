/*
 * Draws the game's screens through the engine renderer: the skin and well, falling and next
 * bricks, score, level, line tally, time, volumes, messages, highscore rows and the fading intro.
 * Init takes the renderer and font, builds the sprite atlas, loads two digit fonts and makes a
 * plain white material. Every draw method answers QM_E_FAIL until Init succeeds, and Release
 * undoes it. Sprites are bound from the atlas and drawn as 2D rectangles in layout coordinates.
 * Digit text is drawn when its font is flushed, which DrawLevel and FlushFonts rely on.
 */
#include "game/LinesDisplay.h"

#include "assets/LinesLayout.h"
#include "engine/core/QMTimer.h"
#include "engine/gui/QMFont.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"
#include "game/LinesBrick.h"
#include "game/LinesField.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesMusicPlayer.h"

namespace {

constexpr std::int32_t kPanelSprite = 24;
constexpr std::int32_t kSkinSprite = 9;
constexpr std::int32_t kBlockSprite = 10;  // + brick type
constexpr const char* kVersion = "1.1";

CQMMath_Rectagle Rect(const LinesLayout::SRect& r) { return {r.x, r.y, r.w, r.h}; }

// Right-aligned in steps: one step further right for each threshold the value is below.
std::int32_t AlignRight(std::int32_t x, std::int32_t step, std::uint32_t value) {
  // Example with step s: 1234 stays at x, 567 goes to x + s, 42 to x + 2s and 7 to x + 3s. Numbers
  // of up to four digits therefore end at the same column.
  if (value < 1000) x += step;
  if (value < 100) x += step;
  if (value < 10) x += step;
  return x;
}

}  // namespace

// A null music player falls back to the process-wide one, and a null clock to timeGetTime, which
// the intro reads in milliseconds.
CLinesDisplay::CLinesDisplay(CLinesMusicPlayer* music, QMClockFn clock)
    : intro_(LinesLayout::kNameLines[0], LinesLayout::kNameLines[1]),
      music_(music ? music : CLinesMusicPlayer::GetInstance()),
      clock_(clock ? clock : timeGetTime) {}

CLinesDisplay::~CLinesDisplay() = default;

QMRESULT CLinesDisplay::Init(IQMRender* renderer, IQMFont* font, IQMIODrive* drive) {
  if (initialised_) return QM_E_ALREADY;
  // Fails before touching any member, so Init can be tried again.
  if (!renderer || !font || !drive) return QM_E_FAIL;
  IQMRCMaterialContainer* materials = renderer->GetMaterialContainer();
  if (!materials) return QM_E_FAIL;
  // A missing picture or font shows as a gap on screen; the game still runs.
  atlas_.Create(renderer);
  bigDigits_.Load(renderer, drive, "fonts/", "KeridN17");
  smallDigits_.Load(renderer, drive, "fonts/", "KeridN7");
  const SQMRCColorRGBf white{1.0f, 1.0f, 1.0f, 1.0f};
  // This material is reapplied by ApplyPlainMaterial before sprite drawing.
  material_ = materials->AddMaterial(white, white, white, 0);
  renderer_ = renderer;
  font_ = font;
  initialised_ = true;
  return QM_OK;
}

void CLinesDisplay::Release() {
  // A call before Init, or a second call, returns at once.
  if (!initialised_) return;
  atlas_.Release();
  bigDigits_.Release();
  smallDigits_.Release();
  if (material_ != -1) {
    if (IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer())
      materials->ReleaseMaterial(material_);
    material_ = -1;
  }
  renderer_ = nullptr;
  font_ = nullptr;
  initialised_ = false;
}

void CLinesDisplay::ApplyPlainMaterial() {
  IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer();
  if (materials && material_ != -1) materials->ApplyMaterial(material_);
}

void CLinesDisplay::DrawSprite(std::int32_t sprite, const CQMMath_Rectagle& rect) {
  // A sprite the atlas cannot bind is skipped without drawing.
  if (atlas_.BindSprite(sprite) != QM_OK) return;
  renderer_->DrawRectagle2D(rect, atlas_.GetTopLeft(sprite), atlas_.GetBottomRight(sprite));
}

QMRESULT CLinesDisplay::DrawBackground() {
  if (!initialised_) return QM_E_FAIL;
  ApplyPlainMaterial();
  DrawSprite(kSkinSprite, Rect(LinesLayout::kDisplayRects[0]));
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawPlayScreen(const CLinesField& field) {
  if (!initialised_) return QM_E_FAIL;
  // Only occupied cells are drawn over the skin. The sprite is kBlockSprite plus the stored
  // colour, so colour 3 uses sprite 13.
  DrawBackground();
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 20; ++y)
      if (field.IsOccupied(x, y))
        DrawSprite(kBlockSprite + static_cast<std::int32_t>(field.GetColour(x, y)),
                   {LinesLayout::kWellX + LinesLayout::kCellSize * x,
                    LinesLayout::kWellY + LinesLayout::kCellSize * y, LinesLayout::kCellSize,
                    LinesLayout::kCellSize});
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawBrick(const CLinesBrick& brick, CQMPosition position) {
  if (!initialised_) return QM_E_FAIL;
  ApplyPlainMaterial();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      if (!brick.IsBlock(r, c)) continue;
      const int fx = position.x + brick.GetOffsetX() + c;
      const int fy = position.y + brick.GetOffsetY() + r;
      // Cells outside the 10 x 20 well are not drawn, including rows above the top while a brick
      // sits at spawn row -1.
      if (fx < 0 || fx >= 10 || fy < 0 || fy >= 20) continue;
      DrawSprite(kBlockSprite + static_cast<std::int32_t>(brick.GetType()),
                 {LinesLayout::kWellX + LinesLayout::kCellSize * fx,
                  LinesLayout::kWellY + LinesLayout::kCellSize * fy, LinesLayout::kCellSize,
                  LinesLayout::kCellSize});
    }
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawNextBrick(const CLinesBrick& brick) {
  if (!initialised_) return QM_E_FAIL;
  const std::uint32_t type = brick.GetType();
  // The type indexes the layout's per-type sprite and rectangle tables, so anything above 6 is
  // refused before the lookup.
  if (type > 6) return QM_E_FAIL;
  ApplyPlainMaterial();
  DrawSprite(LinesLayout::kNextBrickSprite[type],
             Rect(LinesLayout::kDisplayRects[LinesLayout::kNextBrickRect[type]]));
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawScore(std::uint32_t score) {
  if (!initialised_) return QM_E_FAIL;
  bigDigits_.DrawText(AlignRight(LinesLayout::kScoreX, LinesLayout::kScoreStep, score), LinesLayout::kScoreY,
                      "%u", score);
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawLevel(std::int32_t number) {
  if (!initialised_) return QM_E_FAIL;
  const CQMString text = CQMString::Format("%d", number);
  const CQMSize size = bigDigits_.MeasureText(text);
  // Scale about the level's centre: p' = (p - c) * zoom + c.
  const float cx = LinesLayout::kLevelCentreX;
  const float cy = LinesLayout::kLevelCentreY;
  CQMMatrix world;
  world.m[0][0] = zoom_;
  world.m[1][1] = zoom_;
  // The translation sits in row 3, so a point p maps to p * zoom + c * (1 - zoom). Example: with
  // zoom 1.5, a point 10 units right of the centre ends 15 units right, while the centre stays
  // put.
  world.m[3][0] = cx * (1.0f - zoom_);
  world.m[3][1] = cy * (1.0f - zoom_);
  bigDigits_.Flush(false);  // text drawn so far keeps the plain world matrix
  renderer_->PushWorldMatrix();
  renderer_->SetWorldMatrix(&world);
  renderer_->WorldMatrixUpdate();
  bigDigits_.DrawText(static_cast<std::int32_t>(cx - size.width / 2.0f),
                      static_cast<std::int32_t>(cy - size.height / 2.0f), "%s", text.GetText());
  // Flushing before the pop makes the number draw under the zoomed matrix.
  bigDigits_.Flush(false);
  renderer_->PopWorldMatrix();
  renderer_->WorldMatrixUpdate();
  // The zoom shrinks by 0.05 per drawn frame and stops at 1; from 2 it takes 20 frames.
  zoom_ -= 0.05f;
  if (zoom_ < 1.0f) zoom_ = 1.0f;
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawLines(std::uint32_t count) {
  if (!initialised_) return QM_E_FAIL;
  ApplyPlainMaterial();
  // Stage 0 gets -1, the value these classes keep for no texture, before the strokes are drawn.
  if (IQMRCTextureContainer* textures = renderer_->GetTextureContainer()) textures->BindTexture(0, -1);
  for (std::uint32_t i = 0; i < count; ++i) {
    // i / 30 picks a block of thirty strokes, (i % 30) / 10 a column of ten within it, and i % 10
    // the height in that column. For example, i = 47 is block 1, column 1, row 7. Each row rises
    // by kLinesRise, and each block shifts by kLinesBlockStep.
    const std::int32_t block = static_cast<std::int32_t>(i / 30);
    const std::int32_t column = static_cast<std::int32_t>((i % 30) / 10);
    const std::int32_t row = static_cast<std::int32_t>(i % 10);
    const std::int32_t x = LinesLayout::kLinesX + LinesLayout::kLinesColumnStep * column;
    const std::int32_t y = LinesLayout::kLinesY - LinesLayout::kLinesRise * row + LinesLayout::kLinesBlockStep * block;
    renderer_->DrawLine2D({x, y}, {x + LinesLayout::kLinesStroke, y});
  }
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawPlayTime(std::uint32_t ms) {
  if (!initialised_) return QM_E_FAIL;
  smallDigits_.DrawText(LinesLayout::kTimeX, LinesLayout::kTimeY, "%s", FormatTime(ms).GetText());
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawPause() {
  if (!initialised_) return QM_E_FAIL;
  // The messages use fixed screen coordinates of the playfield's message area.
  font_->DrawText(113, 54, "PAUSE");
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawAutoPause() {
  if (!initialised_) return QM_E_FAIL;
  font_->DrawText(103, 54, "AUTO PAUSE");
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawGameOver() {
  if (!initialised_) return QM_E_FAIL;
  font_->DrawText(103, 54, "GAME OVER");
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawWinner() {
  if (!initialised_) return QM_E_FAIL;
  font_->DrawText(107, 56, "90 LINES!");
  font_->DrawText(112, 86, "WINNER!");
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawHelpAndCredits() {
  if (!initialised_) return QM_E_FAIL;
  static const struct {
    std::int32_t x, y;
    const char* text;
  } kLines[] = {
      {115, 24, "USAGE"},      {77, 40, "UP"},           {77, 46, "LEFT"},        {77, 52, "RIGHT"},
      {77, 58, "DOWN"},        {77, 64, "SPACEBAR"},     {130, 40, "ROTATE"},     {130, 46, "MOVE LEFT"},
      {130, 52, "MOVE RIGHT"}, {130, 58, "MOVE DOWN"},   {130, 64, "DROP"},       {111, 132, "CREDITS"},
      {90, 144, LinesLayout::kNameLines[0]}, {90, 150, LinesLayout::kNameLines[1]},
      {109, 168, "VERSION"},   {81, 186, LinesLayout::kMakerLines[0]},
      {111, 192, LinesLayout::kMakerLines[1]}, {97, 198, LinesLayout::kMakerLines[2]},
  };
  for (const auto& line : kLines) font_->DrawText(line.x, line.y, "%s", line.text);
  // The version is drawn from kVersion under the VERSION heading.
  font_->DrawText(119, 174, "%s", kVersion);
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawSoundVolume(float volume) {
  if (!initialised_) return QM_E_FAIL;
  // Adding 0.05 before truncation rounds to the nearest tenth: 0.7 stored as 0.6999 gives 7, and
  // 0.34 gives 3. A value of 10 has two digits and moves 5 pixels left.
  const int n = static_cast<int>((volume + 0.05f) * 10.0f);
  smallDigits_.DrawText(LinesLayout::kSoundVolumeX - (n > 9 ? 5 : 0), LinesLayout::kSoundVolumeY, "%d", n);
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawMusicVolume(float volume) {
  if (!initialised_) return QM_E_FAIL;
  const int n = static_cast<int>((volume + 0.05f) * 10.0f);
  smallDigits_.DrawText(LinesLayout::kMusicVolumeX - (n > 9 ? 5 : 0), LinesLayout::kMusicVolumeY, "%d", n);
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawHighscorePanel() {
  if (!initialised_) return QM_E_FAIL;
  ApplyPlainMaterial();
  DrawSprite(kPanelSprite, Rect(LinesLayout::kDisplayRects[8]));
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawHighscoreHead(int rank, const char* name, bool withRank) {
  if (!initialised_) return QM_E_FAIL;
  const std::int32_t x = LinesLayout::kWellX;
  // Three entries share a page: ranks 1, 4 and 7 sit at the top, and rank 5 sits at kWellY + 60.
  const std::int32_t y = LinesLayout::kWellY + 60 * ((rank - 1) % 3);
  if (withRank) bigDigits_.DrawText(x + 2, y + 8, "%d", rank);
  font_->DrawText(x + 24, y + 14, "%s", name);
  return QM_OK;
}

QMRESULT CLinesDisplay::DrawHighscoreRow(int rank, const SLinesHighscoreEntry& e, bool withHead) {
  if (!initialised_) return QM_E_FAIL;
  if (rank < 1 || rank > 9) return QM_E_INVALIDARG;
  const std::int32_t x = LinesLayout::kWellX;
  const std::int32_t y = LinesLayout::kWellY + 60 * ((rank - 1) % 3);
  if (withHead) {
    // At most ten characters are copied into a zeroed eleven-byte buffer. The name passed on is
    // therefore terminated whether or not the entry's own name ends within ten.
    char name[11] = {};
    for (int i = 0; i < 10 && e.name[i]; ++i) name[i] = e.name[i];
    DrawHighscoreHead(rank, name, true);
  }
  smallDigits_.DrawText(x + 50, y + 24, "%s", FormatTime(e.time).GetText());
  // "%.2u" pads to at least two digits, so 7 lines show as 07.
  smallDigits_.DrawText(x + 50, y + 34, "%.2u", e.lines);
  smallDigits_.DrawText(AlignRight(x + 50, 5, e.score), y + 44, "%u", e.score);
  return QM_OK;
}

void CLinesDisplay::DrawIntro() {
  if (!initialised_) return;
  // The time step is read once per call and applied by Advance only after this frame's items are
  // drawn.
  const std::uint32_t dt = intro_.TakeDelta(clock_());
  if (intro_.GetPage() < CLinesIntro::kPages) {
    IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer();
    for (const SLinesIntroItem& item : intro_.Items()) {
      // Starting a track only when it is not already current keeps a waiting item from restarting
      // it every frame.
      if (item.phase == LIP_WAITING && item.musicOn && music_->GetCurrentTrack() != item.musicTrack)
        music_->Play(item.musicTrack, true);
      const float alpha = item.Alpha();
      // A negative alpha leaves the item undrawn this frame.
      if (alpha < 0.0f) continue;
      if (item.pictureOn && materials && material_ != -1) {
        // Fades reach the pixels through the material's diffuse alpha, blended.
        const SQMRCColorRGBf white{1.0f, 1.0f, 1.0f, 1.0f};
        const SQMRCColorRGBf faded{1.0f, 1.0f, 1.0f, alpha};
        // A faded material is made and released for each item on each frame; its diffuse alpha
        // carries the fade.
        const std::int32_t fade = materials->AddMaterial(white, faded, white, 0);
        materials->ApplyMaterial(fade);
        IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
        // Modulate multiplies texture alpha by the diffuse alpha, which is how the fade reaches
        // the pixels.
        if (textures) textures->SetTextureStageState(0, QMRC_TSS_ALPHAOP, QMRC_TOP_MODULATE);
        renderer_->SetRenderState(QMRC_RS_LIGHTENABLE, 1);
        renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 1);
        renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_SRCALPHA);
        renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_INVSRCALPHA);
        // The quad's vertex colours would stand in for the diffuse material,
        // alpha included, and the fade would never show.
        renderer_->SetRenderState(QMRC_RS_COLORVERTEXENABLE, 0);
        DrawSprite(item.pictureSprite, Rect(LinesLayout::kDisplayRects[item.pictureRect]));
        // Restores vertex colours, turns blending off and puts the alpha operation back to select
        // the texture, so later sprites draw unfaded.
        renderer_->SetRenderState(QMRC_RS_COLORVERTEXENABLE, 1);
        renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
        if (textures) textures->SetTextureStageState(0, QMRC_TSS_ALPHAOP, QMRC_TOP_SELECTARG1);
        materials->ReleaseMaterial(fade);
      }
      if (item.textOn) {
        // Text fades from the background colour to white.
        const float bg[3] = {0.171875f, 0.0859375f, 0.0859375f};
        // Alpha 0 gives the background colour, 1 gives white, and 0.5 lands halfway between them.
        font_->SetColor({bg[0] + (1.0f - bg[0]) * alpha, bg[1] + (1.0f - bg[1]) * alpha,
                         bg[2] + (1.0f - bg[2]) * alpha, 1.0f});
        font_->DrawText(item.textX, item.textY, "%s", item.text.GetText());
      }
    }
    // Back to white, so later text is not tinted by the last intro item.
    font_->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    intro_.Advance(dt);
  }
  // Runs even after the last page, leaving stage 0's alpha taken from the texture alone.
  if (IQMRCTextureContainer* textures = renderer_->GetTextureContainer()) {
    textures->SetTextureStageState(0, QMRC_TSS_ALPHAARG1, QMRC_TA_TEXTURE);
    textures->SetTextureStageState(0, QMRC_TSS_ALPHAOP, QMRC_TOP_SELECTARG1);
    textures->SetTextureStageState(0, QMRC_TSS_ALPHAARG2, QMRC_TA_DIFFUSE);
  }
}

void CLinesDisplay::FlushFonts() {
  // Draws any digit text still waiting in either font.
  bigDigits_.Flush(false);
  smallDigits_.Flush(false);
}
