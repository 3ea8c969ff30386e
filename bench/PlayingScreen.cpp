/*
 * Builds one fixed playing frame for the benchmarks. The constructor wires the game objects to
 * each other, and Init loads the font and display, starts a one-player game and fills the field
 * and counters. Draw then renders the game, its texts and the control bar between Begin and End.
 * Init must succeed before Draw is called, since Draw uses the renderer and desktop that Init
 * sets.
 */
#include "bench/PlayingScreen.h"

#include "engine/render/QM2DLayer.h"
#include "game/LinesField.h"

namespace {

// Reports every key as not pressed, so the keyboard never steers the falling brick during a
// benchmark.
std::int16_t NoKeys(int) {
  return 0;
}

}  // namespace

CPlayingScreen::CPlayingScreen()
    : camera_(640.0f, 480.0f, 1.0f, 1000.0f),
      display_(&music_),
      names_(&sounds_),
      keyboard_(NoKeys, timeGetTime),
      game_(&keyboard_, &music_) {
  camera_.SetSize(256.0f, 210.0f);
  camera_.SetDepthRange(-100.0f, 100.0f);
  camera_.Update();
}

CPlayingScreen::~CPlayingScreen() {
  // The window is reset first because it was created on the desktop.
  window_.reset();
  desktop_.reset();
  display_.Release();
  font_.Release();
}

bool CPlayingScreen::Init(IQMRender* renderer, IQMIODrive* drive) {
  renderer_ = renderer;
  if (font_.Load(renderer, drive, "fonts/", "Kerid5") != QM_OK) return false;
  if (display_.Init(renderer, &font_, drive) != QM_OK) return false;
  board_.Init();
  state_.Init();
  speed_.Init();
  table_.Init(&state_, &display_);
  names_.Init(&state_, &table_);
  game_.Init(&display_, &board_, &state_, &sounds_, &speed_, &table_, &names_);
  game_.StartOnePlayer();
  // A busy field: the lower 16 rows full but for one hole each.
  for (int y = 4; y < 20; ++y)
    for (int x = 0; x < 10; ++x)
      if (x != y % 10) board_.GetField(1)->SetCell(x, y, 1, static_cast<std::uint32_t>((x + y) % 7));
  board_.SetLines(57);
  board_.SetScore(1, 4321);
  board_.SetPlayTime(754000);

  desktop_ = std::make_unique<CQMGUIDesktop>(renderer);
  desktop_->SetFont(&font_);
  window_ = std::make_unique<CLinesMainWindow>(desktop_.get(), &font_, &state_, &sounds_, &music_);
  // On a false return the desktop and window stay held and are freed by the destructor.
  if (!window_->IsCreated()) return false;
  window_->ShowGameButtons();
  window_->SetVisible(true);
  return true;
}

void CPlayingScreen::Draw() {
  renderer_->Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, {0.171875f, 0.0859375f, 0.0859375f, 1.0f}, 1.0f,
                   0);
  renderer_->Begin();
  renderer_->Start2D();
  QMApplyScreenCamera(*renderer_, camera_);
  renderer_->SetRenderState(QMRC_RS_CULLMODE, QMRC_CULL_CCW);
  renderer_->SetRenderState(QMRC_RS_ZENABLE, 0);
  renderer_->SetRenderState(QMRC_RS_LIGHTENABLE, 1);
  renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
  renderer_->SetRenderState(QMRC_RS_AMBIENT, 0xFFFFFF);
  game_.Draw();
  display_.FlushFonts();
  desktop_->Draw();
  font_.Flush(false);
  renderer_->End2D();
  renderer_->End();
}
