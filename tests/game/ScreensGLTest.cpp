// Every screen of the game drawn by the real renderer on OpenGL (Mesa's
// software renderer under Xvfb) from the generated data tree, with the control
// bar on top, as the program draws a frame. The game is played into each
// screen through its controller where that is quick (a start, hard drops to
// game over, a name typed). Each picture is kept as a PNG for people to look
// at, and each must be a picture of its own: a screen that draws nothing, or
// draws another screen, shows up as two equal pictures.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/drive/QMFolderDrive.h"
#include "engine/gui/QMBitmapFont.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/render/QM2DLayer.h"
#include "engine/render/QMCamera.h"
#include "engine/render/QMRCTextureContainer.h"
#include "game/LinesBoard.h"
#include "game/LinesControlPanel.h"
#include "game/LinesDisplay.h"
#include "game/LinesGame.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesKeyboard.h"
#include "game/LinesMainWindow.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesNameEntry.h"
#include "game/LinesSoundEffects.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"
#include "plugins/renderdx/QMRenderDirectX.h"
#include "tests/renderdx/GLReadBack.h"
#include "tests/renderdx/GLTestRenderer.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 420;
constexpr int kSpace = 32;

std::set<int> gDown;
DWORD gNow = 100000;
std::int16_t KeyState(int vk) { return gDown.count(vk) ? static_cast<std::int16_t>(0x8000) : 0; }
DWORD Clock() { return gNow; }
int FixedRand() { return 0; }

using Picture = std::vector<Rgb>;  // rows, top row first

class ScreensGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(drive_.Mount(Z7_TEST_RESOURCES_DIR), QMIO_OK);
    std::string error;
    ASSERT_TRUE(gl_.Open(drive_, kWidth, kHeight, error)) << error;
    renderer_ = gl_.Get();
    ASSERT_EQ(font_.Load(renderer_, &drive_, "fonts/", "Kerid5"), QM_OK);
    ASSERT_EQ(display_.Init(renderer_, &font_, &drive_), QM_OK);
    ASSERT_EQ(board_.Init(), QM_OK);
    ASSERT_EQ(state_.Init(), QM_OK);
    ASSERT_EQ(speed_.Init(), QM_OK);
    ASSERT_EQ(table_.Init(&state_, &display_), QM_OK);
    ASSERT_EQ(names_.Init(&state_, &table_), QM_OK);
    ASSERT_EQ(game_.Init(&display_, &board_, &state_, &sounds_, &speed_, &table_, &names_), QM_OK);
    gui_ = new CQMGUIDesktop(renderer_);
    gui_->SetFont(&font_);
    mainWindow_ = new CLinesMainWindow(gui_, &font_, &state_, &sounds_, &music_);
    ASSERT_TRUE(mainWindow_->IsCreated());
    mainWindow_->ShowMenuButtons();
    camera_.SetSize(256.0f, 210.0f);
    camera_.SetDepthRange(-100.0f, 100.0f);
    camera_.Update();
    sounds_.SetVolume(1.0f);
    music_.SetVolume(0.7f);
  }
  void TearDown() override {
    delete mainWindow_;
    delete gui_;
    font_.Release();
    display_.Release();
    EXPECT_EQ(gl_.Close(), 0u);
  }

  // One 33 ms tick with the key typed in it.
  void Tick(int key = -1) {
    gNow += 33;
    game_.Update(key);
  }

  // The program's intro frame: the intro over the cleared screen, no controls.
  Picture IntroFrame() {
    renderer_->Clear(3, {0.171875f, 0.0859375f, 0.0859375f, 1.0f}, 1.0f, 0);
    renderer_->Begin();
    renderer_->Start2D();
    renderer_->GetTextureContainer()->SetTextureStageState(1, QMRC_TSS_COLOROP, QMRC_TOP_DISABLE);
    renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
    QMApplyScreenCamera(*renderer_, camera_);
    display_.DrawIntro();
    font_.Flush(false);
    renderer_->End2D();
    renderer_->End();
    return ReadBackFrame(kWidth, kHeight);
  }

  // The program's frame: game screen, fonts, control bar, read back.
  Picture Frame() {
    renderer_->Clear(3, {0.171875f, 0.0859375f, 0.0859375f, 1.0f}, 1.0f, 0);
    renderer_->Begin();
    renderer_->Start2D();
    QMApplyScreenCamera(*renderer_, camera_);
    renderer_->SetRenderState(QMRC_RS_CULLMODE, QMRC_CULL_CCW);
    renderer_->SetRenderState(QMRC_RS_ZENABLE, 0);
    renderer_->SetRenderState(QMRC_RS_LIGHTENABLE, 1);
    renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_SRCCOLOR);
    renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_INVSRCCOLOR);
    renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
    renderer_->SetRenderState(QMRC_RS_AMBIENT, 0xFFFFFF);
    game_.Draw();
    display_.FlushFonts();
    gui_->Draw();
    font_.Flush(false);
    renderer_->End2D();
    renderer_->End();
    return ReadBackFrame(kWidth, kHeight);
  }

  void Keep(const std::string& name) { Keep(name, Frame()); }
  void Keep(const std::string& name, const Picture& picture) {
    ASSERT_TRUE(screens_.emplace(name, picture).second) << name;
    std::filesystem::create_directories(Z7_SCREENS_DIR);
    FIBITMAP* image = FreeImage_Allocate(kWidth, kHeight, 24);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < kHeight; ++y) {
      BYTE* line = FreeImage_GetScanLine(image, kHeight - 1 - y);
      for (int x = 0; x < kWidth; ++x) {
        const Rgb& p = picture[y * kWidth + x];
        line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(p.r);
        line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(p.g);
        line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(p.b);
      }
    }
    const std::string path = std::string(Z7_SCREENS_DIR) + "/" + name + ".png";
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, image, path.c_str(), 0)) << path;
    FreeImage_Unload(image);
  }

  // Pixels that differ between two kept screens inside a rectangle of the
  // 512 x 420 frame.
  int Differing(const std::string& a, const std::string& b, int x0 = 0, int y0 = 0, int x1 = kWidth,
                int y1 = kHeight) const {
    const Picture& p = screens_.at(a);
    const Picture& q = screens_.at(b);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (p[y * kWidth + x] != q[y * kWidth + x]) ++n;
    return n;
  }

  CQMFolderDrive drive_;
  CGLTestRenderer gl_;
  CQMRenderDirectX* renderer_ = nullptr;
  CQMBitmapFont font_;
  CLinesMusicPlayer music_;
  CLinesSoundEffects sounds_;
  CLinesDisplay display_{&music_, Clock};
  CLinesBoard board_;
  CLinesState state_;
  CLinesSpeedTable speed_;
  CLinesHighscoreTable table_;
  CLinesNameEntry names_{&sounds_};
  CLinesKeyboard keyboard_{KeyState, Clock};
  CLinesGame game_{&keyboard_, &music_, FixedRand};
  CQMGUIDesktop* gui_ = nullptr;
  CLinesMainWindow* mainWindow_ = nullptr;
  CQMScreenCamera camera_{640.0f, 480.0f, 1.0f, 1000.0f};
  std::map<std::string, Picture> screens_;
};

TEST_F(ScreensGLTest, EveryScreenDrawsAPictureOfItsOwn) {
  // The menu over a decorated field, first with an empty table.
  for (int y = 15; y < 20; ++y)
    for (int x = 0; x < 10; ++x)
      if ((x * 7 + y * 3) % 3) board_.GetField(1)->SetCell(x, y, 1, static_cast<std::uint32_t>((x + y) % 7));
  board_.SetHighscorePage(1);
  state_.SetState(LS_MENU);
  Keep("01_menu_empty_table");
  for (const std::uint32_t score : {12000u, 7400u, 310u}) {
    SLinesHighscoreEntry entry;
    entry.score = score;
    entry.time = score * 20;
    entry.lines = score / 100;
    const int rank = table_.Insert(entry);
    table_.SetName(rank, rank == 1 ? CQMString("Ann%s%n") : CQMString::Format("Player %d", rank));
  }
  Keep("02_menu_table");

  // HELP AND CREDITS opens the panel and hides the page buttons under it.
  state_.SetState(LS_HELP);
  mainWindow_->GetControlPanel()->ShowPrevNext(false);
  Keep("03_help");

  // A game: moved, turned, dropped, with rows of garbage to make the field busy.
  game_.StartOnePlayer();
  mainWindow_->ShowGameButtons();
  for (int y = 14; y < 20; ++y)
    for (int x = 0; x < 10; ++x)
      if (x != (y * 3) % 10) board_.GetField(1)->SetCell(x, y, 1, static_cast<std::uint32_t>((x * 5 + y) % 7));
  board_.SetScore(1, 4321);
  board_.SetLines(17);
  board_.SetPlayTime(83000);
  for (int i = 0; i < 4; ++i) Tick();
  Tick(38);
  Tick(37);
  for (int i = 0; i < 3; ++i) Tick();
  Keep("04_playing");

  state_.SetState(LS_PAUSED);
  Keep("05_paused");
  state_.SetState(LS_AUTO_PAUSED);
  Keep("06_auto_paused");
  state_.SetState(LS_PLAYING);

  // Hard drops stack the bricks until the next one no longer fits; the
  // blinking text shows after the first third of the countdown.
  for (int i = 0; i < 400 && state_.GetState() == LS_PLAYING; ++i) {
    gDown = {kSpace};
    Tick();
    gDown.clear();
    for (int k = 0; k < 15; ++k) Tick();
  }
  ASSERT_EQ(state_.GetState(), LS_GAME_OVER);
  while (game_.GetTick(1) <= game_.GetDelay(1) / 3) Tick();
  Keep("07_game_over");

  // The name entry of a new second place, a name typed into it.
  names_.ClearName();
  SLinesHighscoreEntry entry;
  entry.score = 9000;
  entry.time = 61000;
  entry.lines = 40;
  names_.SetRank(table_.Insert(entry));
  ASSERT_EQ(names_.GetRank(), 2);
  state_.SetState(LS_NAME_ENTRY);
  for (int key : {int{'Z'}, int{'O'}, int{'E'}, 37}) names_.Type(key);
  Keep("08_name_entry");

  state_.SetState(LS_WINNER);
  mainWindow_->HideForWinner();
  Keep("09_winner");

  game_.StartTwoPlayers();
  mainWindow_->ShowGameButtons();
  for (int i = 0; i < 5; ++i) Tick();
  Keep("10_two_players");

  for (auto a = screens_.begin(); a != screens_.end(); ++a) {
    std::set<std::uint32_t> colours;
    const Picture& p = a->second;
    for (const Rgb& c : p) colours.insert(c.Packed());
    EXPECT_GT(colours.size(), 8u) << a->first << " is nearly one colour";
    for (auto b = std::next(a); b != screens_.end(); ++b)
      EXPECT_GT(Differing(a->first, b->first), 200) << a->first << " and " << b->first << " look the same";
  }
  // The saved entries change the table on the menu, and the body of the
  // screen only: the control bar's column stays as it was.
  EXPECT_GT(Differing("01_menu_empty_table", "02_menu_table", 154, 90, 360, 300), 200);
}

TEST_F(ScreensGLTest, IntroFadesItsLogoAndCreditsInThenAsksForAKey) {
  // Frames every 100 ms, as the idle loop draws them; a few are kept.
  const std::map<std::uint32_t, std::string> kept = {{0, "intro_0_blank"},
                                                     {4900, "intro_1_logo_fading_in"},
                                                     {8500, "intro_2_logo_and_programming"},
                                                     {14500, "intro_3_logo_and_graphics"},
                                                     {22000, "intro_4_press_any_key"}};
  for (std::uint32_t t = 0; t <= 22000; t += 100) {
    gNow = 100000 + t;
    const Picture frame = IntroFrame();
    if (kept.count(t)) Keep(kept.at(t), frame);
  }
  EXPECT_EQ(display_.GetIntro().GetPage(), 1);
  // Nothing shows before the logo's wait is over: a plain background.
  std::set<std::uint32_t> colours;
  const Picture& blank = screens_.at("intro_0_blank");
  for (const Rgb& c : blank) colours.insert(c.Packed());
  EXPECT_EQ(colours.size(), 1u);
  for (auto a = kept.begin(); a != kept.end(); ++a)
    for (auto b = std::next(a); b != kept.end(); ++b)
      EXPECT_GT(Differing(a->second, b->second), 200) << a->second << " and " << b->second << " look the same";

  // Halfway through its fade-in the logo lies halfway between the background
  // and its full colours, pixel by pixel (the logo's top rows: no text there).
  const Picture& half = screens_.at("intro_1_logo_fading_in");
  const Picture& full = screens_.at("intro_2_logo_and_programming");
  int strong = 0, halfway = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        const int i = y * kWidth + x;
        const int span = full[i][c] - blank[i][c];
        if (std::abs(span) < 60) continue;
        ++strong;
        const double alpha = static_cast<double>(half[i][c] - blank[i][c]) / span;
        if (alpha > 0.35 && alpha < 0.65) ++halfway;
      }
  ASSERT_GT(strong, 1000);
  EXPECT_GT(halfway, strong * 9 / 10) << halfway << " of " << strong << " logo channels are half faded";
}

}  // namespace
