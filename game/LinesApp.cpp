/*
 * Runs the game inside the platform window. The window-ready event starts every subsystem in a
 * fixed order, and each idle call draws either an intro frame or a full game frame paced to 33 ms
 * ticks. The quit event releases the subsystems and saves the options. Window messages keep the
 * stored position, size and maximised flag up to date, activation changes pause and resume play,
 * and a per-frame window command minimises, hides to the tray, zooms or switches the display mode.
 * Keys and mouse buttons are recorded in fields that the next frame hands to the game and the GUI.
 */
#include "game/LinesApp.h"

#include "assets/LinesIcons.h"
#include "engine/core/QMLogFile.h"
#include "engine/frame/QMSubDriveLoader.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/gui/QMGUIEvent.h"
#include "engine/render/QM2DLayer.h"
#include "engine/render/QM3DDesktop.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"
#include "game/LinesMainWindow.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesSoundEffects.h"
#include "platform/QMPlatformTime.h"
#include "platform/window/QMIconResource.h"
#include "platform/window/QMWinUser.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Handled as the tray icon's message in HandleMessage, where lParam carries the mouse message that
// was sent.
constexpr UINT kWmAppTray = 0x8001;
// Game step length in milliseconds: each elapsed 33 ms runs one game update, and a frame sleeps
// out whatever is left of its tick.
constexpr std::uint32_t kTick = 33;
// Milliseconds slept per idle call while suspended, while recovering a lost renderer, or while
// showing the intro.
constexpr std::uint32_t kIdleSleep = 51;
const SQMRCColorRGBf kClearColour{0.171875f, 0.0859375f, 0.0859375f, 1.0f};

// The program carries its icons; the window stand-in loads them by id.
void RegisterIcons() {
  for (int id : {102, 107})
    if (const SLinesIcon* icon = LinesFindIcon(id))
      QMRegisterIconResourceRGBA(icon->id, icon->width, icon->height, icon->rgba);
}

}  // namespace

// Starts windowed: the render properties match ApplyDisplaySettings(false), and -1 in the key
// fields means no key is pending. Every later file lookup, the options included, goes through the
// folder mounted here.
CLinesApp::CLinesApp(QMClockFn clock)
    : timer_(clock), display_(nullptr, clock), camera_(640.0f, 480.0f, 1.0f, 1000.0f), clock_(clock) {
  drive_.Mount("QMResources\\");
  lastKey_ = lastControlKey_ = keyTyped_ = -1;
  renderProperties_ = {512, 420, 0, {16, 16, 0}};
}

CLinesApp::~CLinesApp() = default;

void CLinesApp::LoadSettings() { options_.LoadOptions(&drive_, "ini\\", "options.ini"); }

bool CLinesApp::GetWindowPosition(int& x, int& y) {
  x = options_.GetPosX();
  y = options_.GetPosY();
  return true;
}

bool CLinesApp::GetWindowSize(int& clientWidth, int& clientHeight) {
  clientWidth = static_cast<int>(options_.GetSizeX());
  clientHeight = static_cast<int>(options_.GetSizeY());
  return true;
}

bool CLinesApp::GetStartMaximized(bool& maximized) {
  maximized = options_.GetMaximized();
  return true;
}

bool CLinesApp::GetFullscreen(bool& fullscreen) {
  fullscreen = options_.GetFullscreen();
  return true;
}

// Full screen renders 640x480 through a 320x240 camera, so each camera unit covers two pixels, and
// the picture is offset by 32,15. Windowed renders 512x420 through 256x210, also at twice the
// scale, with no offset. The camera is rebuilt after either change.
void CLinesApp::ApplyDisplaySettings(bool fullscreen) {
  if (fullscreen) {
    renderProperties_ = {640, 480, 1, {16, 16, 0}};
    camera_.SetSize(320.0f, 240.0f);
    screenOffset_[0] = 32;
    screenOffset_[1] = 15;
  } else {
    renderProperties_ = {512, 420, 0, {16, 16, 0}};
    camera_.SetSize(256.0f, 210.0f);
    screenOffset_[0] = screenOffset_[1] = 0;
  }
  camera_.SetDepthRange(-100.0f, 100.0f);
  camera_.Update();
}

// Music is muted while the renderer is reset and the window restyled, then put back at its earlier
// volume. Going to full screen, the popup style is set before the reset. Going back, the
// overlapped style, stored client size, position and maximised state are restored after it, with
// resizing_ set so the WM_SIZE messages this raises do not overwrite the saved size.
void CLinesApp::SetDisplayMode(bool fullscreen) {
  CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
  const float volume = music->GetVolume();
  music->SetVolume(0.0f);
  ApplyDisplaySettings(fullscreen);
  if (fullscreen) {
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
    if (mainWindow_) mainWindow_->SetFullScreenToggle(true);
  } else if (mainWindow_) {
    mainWindow_->SetFullScreenToggle(false);
  }
  if (renderer_) renderer_->ResetRenderer(renderProperties_);
  if (!fullscreen) {
    resizing_ = true;
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
    SetClientSize(static_cast<int>(options_.GetSizeX()), static_cast<int>(options_.GetSizeY()));
    SetWindowPosition(options_.GetPosX(), options_.GetPosY());
    if (options_.GetMaximized()) ShowWindow(m_hWnd, SW_MAXIMIZE);
    resizing_ = false;
  }
  music->SetVolume(volume);
}

bool CLinesApp::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Only windowed placement is saved: the outer rectangle's corner as the position and the
    // client rectangle's extent as the size.
    case WM_EXITSIZEMOVE: {
      if (options_.GetFullscreen()) return true;
      RECT window{}, client{};
      GetWindowRect(m_hWnd, &window);
      GetClientRect(m_hWnd, &client);
      options_.SetPosition(window.left, window.top);
      options_.SetSize(static_cast<std::uint32_t>(client.right), static_cast<std::uint32_t>(client.bottom));
      return true;
    }
    case kWmAppTray:
      // A click on the tray icon undoes minimise-to-tray: it restores the music volume saved then,
      // shows the window and removes the icon.
      if (static_cast<UINT>(lParam) == WM_LBUTTONDOWN) {
        CLinesMusicPlayer::GetInstance()->SetVolume(savedMusicVolume_);
        ShowWindow(m_hWnd, SW_SHOW);
        trayIcon_.Hide();
      }
      return true;
    case WM_ERASEBKGND:
      return true;
    case WM_SIZE:
      // Size changes caused by SetDisplayMode itself are ignored. Maximising only sets the flag,
      // so the stored size stays the restored one; a restore records the new client width and
      // height from lParam's low and high words.
      if (resizing_) return true;
      if (wParam == SIZE_MAXIMIZED) {
        options_.SetMaximized(true);
      } else if (wParam == SIZE_RESTORED && !options_.GetFullscreen()) {
        options_.SetSize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        options_.SetMaximized(false);
      }
      return true;
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
      OnActivate(wParam);
      return true;
    case WM_PAINT:
      // Once started, a repaint draws a whole frame.
      if (running_) OnIdle();
      return true;
    default:
      return false;
  }
}

void CLinesApp::OnActivate(WPARAM wParam) {
  // The low word is the activation code: 1 and 2 activate, 0 deactivates, and any other value
  // changes nothing.
  const WORD a = LOWORD(static_cast<std::uintptr_t>(wParam));
  // WM_KILLFOCUS arrives as message 6 with a window handle in wParam: ignore.
  if (a == 1 || a == 2) {
    // Reactivation acts only after a deactivation left the inactive marker. It clears the command
    // and resumes a game only if it was paused automatically. In full screen it also re-enters the
    // display mode and lifts the suspension.
    if (state_.GetWindowCommand() == QMWC_INACTIVE) {
      state_.SetWindowCommand(QMWC_NONE);
      if (state_.GetState() == LS_AUTO_PAUSED) state_.SetState(LS_PLAYING);
      if (running_ && options_.GetFullscreen()) {
        SetDisplayMode(true);
        suspended_ = false;
      }
    }
  } else if (a == 0) {
    // Losing activation marks the window inactive, which stops game ticks in OnIdle, and pauses a
    // running game; in full screen the frames are suspended too.
    state_.SetWindowCommand(QMWC_INACTIVE);
    if (state_.GetState() == LS_PLAYING) state_.SetState(LS_AUTO_PAUSED);
    if (running_ && options_.GetFullscreen()) suspended_ = true;
  }
}

bool CLinesApp::OnEvent(EQMWinEvent event, void* parameter) {
  switch (event) {
    case QMWINEVENT_WINDOWREADY:
      return StartUp();
    case QMWINEVENT_QUIT:
      ShutDown();
      return true;
    case QMWINEVENT_KEYDOWN: {
      if (!running_) return false;
      // Every key goes to the game and to name entry. Escape (0x1B) and P are also kept as control
      // keys, but only once the 3D desktop exists. Any key ends the intro.
      const std::int32_t k = static_cast<std::int32_t>(*static_cast<std::uint32_t*>(parameter));
      lastKey_ = keyTyped_ = k;
      if ((k == 0x1B || k == 'P') && desktop3D_) lastKey_ = lastControlKey_ = k;
      if (introShowing_) EndIntro();
      return true;
    }
    case QMWINEVENT_KEYUP:
      return running_;
    case QMWINEVENT_MOUSEMOVE:
      if (!running_) return false;
      OnMouseMove(*static_cast<SQMMouseEvent*>(parameter));
      return true;
    case QMWINEVENT_MOUSEDOWN:
    case QMWINEVENT_MOUSEUP:
      if (!running_) return false;
      OnMouseButton(*static_cast<SQMMouseEvent*>(parameter), event == QMWINEVENT_MOUSEUP);
      return true;
    default:
      return false;
  }
}

bool CLinesApp::StartUp() {
  // A repeated window-ready event finds the desktop already built and does nothing more.
  if (desktop3D_) return true;
  CQMLogFile& log = CQMLogFile::GetInstance();
  log.Open("qmlogfile.txt");
  log.Write("LOG START\n");
  RegisterIcons();

  desktop3D_ = new (std::nothrow) CQM3DDesktop(drive_);
  // Sub-drives are chained under the main drive before the sound system, font and textures use it,
  // so those can be found on them.
  if (IQMIODrive* first = QMLoadSubDrives(drive_, "ini\\", "subdrives.ini", subDrives_))
    drive_.SetSubDrive(first, 0);
  CQMSoundSystem::PublishDrive(&drive_);
  soundSystem_.Init();
  traySmallIcon_ = static_cast<HICON>(LoadImageA(m_hInstance, MAKEINTRESOURCEA(102), IMAGE_ICON, 16, 16, 0));
  // The render properties must be chosen before the desktop attaches with them.
  ApplyDisplaySettings(options_.GetFullscreen());

  // A failed attach asks the framework to quit but still reports the event handled. running_ stays
  // false, so idle calls, keys and mouse input do nothing.
  if (!desktop3D_ || desktop3D_->AttachToWindow(1, m_hWnd, renderProperties_) != QM_OK) {
    MessageBoxA(nullptr, "Could not create 3D-Desktop", "ERROR", MB_OK);
    SetQuit();
    return true;
  }
  renderer_ = desktop3D_->GetRenderer();
  IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
  textures->SetClassOptions(5, 128, 255, 0, 255);
  textures->UpdateConversionTable();

  font_ = new (std::nothrow) CQMBitmapFont;
  if (font_) font_->Load(renderer_, &drive_, "fonts/", "Kerid5");
  atlas_.Create(renderer_);

  decorativeField_.Init();
  // Rows 15 to 19 of the decorative field get random cells: a cell is filled unless rand()%3 is 0,
  // so about two in three, with a type from 0 to 6.
  for (int y = 15; y < 20; ++y)
    for (int x = 0; x < 10; ++x)
      if (std::rand() % 3) decorativeField_.SetCell(x, y, 1, static_cast<std::uint32_t>(std::rand() % 7));
  display_.Init(renderer_, font_, &drive_);
  board_.Init();
  board_.SetCurrentBrick(1, CLinesBrick::FromType(0));
  board_.SetCurrentBrick(2, CLinesBrick::FromType(0));
  board_.SetNextBrick(CLinesBrick::FromType(1));
  state_.Init();

  CLinesSoundEffects* sounds = CLinesSoundEffects::GetInstance();
  sounds->Attach(&soundSystem_);
  // Stored volumes are in tenths: a setting of 7 plays at 0.7, and ShutDown writes them back
  // through GetVolumeSteps(10).
  sounds->SetVolume(static_cast<float>(options_.GetSoundVolume()) * 0.1f);
  CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
  music->Attach(&soundSystem_);
  music->SetVolume(static_cast<float>(options_.GetMusicVolume()) * 0.1f);

  speedTable_.Init();
  highscoreTable_.Init(&state_, &display_);
  highscoreTable_.Load(drive_, "highscore\\", "highscore.dat");
  nameEntry_.Init(&state_, &highscoreTable_);
  game_.Init(&display_, &board_, &state_, sounds, &speedTable_, &highscoreTable_, &nameEntry_);

  renderer_->SetRenderState(QMRC_RS_ZENABLE, 1);
  renderer_->SetRenderState(QMRC_RS_LIGHTENABLE, 1);
  IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer();
  const SQMRCColorRGBf white{1, 1, 1, 1};
  const struct {
    int handle;
    SQMRCColorRGBf a, b, c;
  } kMaterials[] = {{2, white, {1, 1, 0.99998897f, 1}, white}, {1, white, white, {1.1f, 0, 0, 1}},
                    {3, white, white, {1, 0, 0, 1}},           {4, white, white, {0, 1, 0, 1}},
                    {5, white, white, {0, 0, 1, 1}}};
  // Each entry's handle picks its slot, so handle 1 goes in materials_[0]; ShutDown releases every
  // slot that is not -1.
  for (const auto& m : kMaterials) materials_[m.handle - 1] = materials->AddMaterial(m.a, m.b, m.c, 0);

  timer_.Reset();
  // An intro frame, with its music, is drawn before the textures and the GUI are created.
  DrawIntroFrame();
  // Both texture slots load the same dummy image through class 0.
  for (std::int32_t& t : textures_) t = textures->LoadTexture(0, CQMRCTextureID("textures\\", "QMDummy.tga"));

  guiDesktop_ = new (std::nothrow) CQMGUIDesktop(renderer_, clock_);
  if (!guiDesktop_) {
    MessageBoxA(nullptr, "Could not create GUI-Desktop", "ERROR", MB_OK);
    SetQuit();
  }
  mainWindow_ = guiDesktop_ ? new (std::nothrow) CLinesMainWindow(guiDesktop_, font_, &state_) : nullptr;
  if (!mainWindow_ || !mainWindow_->IsCreated()) {
    MessageBoxA(nullptr, "Could not create main window", "ERROR", MB_OK);
    SetQuit();
  }
  if (mainWindow_) {
    mainWindow_->SetFullScreenToggle(options_.GetFullscreen());
    mainWindow_->ShowMenuButtons();
    mainWindow_->SetVisible(!introShowing_);  // the intro shows no controls
  }
  if (guiDesktop_) guiDesktop_->SetFont(font_);
  // From here on OnIdle draws frames and input is passed on.
  running_ = true;
  suspended_ = false;
  return true;
}

// Each pointer is checked and nulled, and std::exchange leaves every released handle at -1, so
// after a partial start or a second call these steps skip what is already gone.
void CLinesApp::ShutDown() {
  running_ = false;
  delete mainWindow_;
  mainWindow_ = nullptr;
  delete guiDesktop_;
  guiDesktop_ = nullptr;
  if (font_) font_->Release();
  delete font_;
  font_ = nullptr;

  atlas_.Release();
  decorativeField_.Reset();
  display_.Release();
  if (renderer_) {
    if (IQMRCMaterialContainer* materials = renderer_->GetMaterialContainer())
      for (std::int32_t& m : materials_)
        if (m != -1) materials->ReleaseMaterial(std::exchange(m, -1));
    if (IQMRCTextureContainer* textures = renderer_->GetTextureContainer())
      for (std::int32_t& t : textures_)
        if (t != -1) textures->ReleaseTexture(std::exchange(t, -1));
    renderer_->Release();
    renderer_ = nullptr;
  }
  if (desktop3D_) {
    desktop3D_->DetachFromWindow();
    delete desktop3D_;
    desktop3D_ = nullptr;
  }

  CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
  CLinesSoundEffects* sounds = CLinesSoundEffects::GetInstance();
  // A start that stopped before the players were attached has no volumes of
  // its own: the options keep the player's.
  if (music->IsAttached()) options_.SetMusicVolume(music->GetVolumeSteps(10));
  if (sounds->GetSoundSystem()) options_.SetSoundVolume(sounds->GetVolumeSteps(10));
  options_.SaveOptions(&drive_, "ini\\", "options.ini");
  sounds->Detach();
  music->Detach();
  soundSystem_.Shutdown();
  // The sub-drive link is cleared before the listed drives are released, so the main drive keeps
  // no pointer to them.
  drive_.SetSubDrive(nullptr, 0);
  QMReleaseSubDrives(subDrives_);
}

// Clears the screen, begins the scene in 2D and applies the camera, using the screen offset only
// in full screen. Every frame begun here must end with End2D and End.
void CLinesApp::BeginScene() {
  renderer_->Clear(3, kClearColour, 1.0f, 0);
  renderer_->Begin();
  renderer_->Start2D();
  const CQMVector3 offset{static_cast<float>(screenOffset_[0]), static_cast<float>(screenOffset_[1]), 0.0f};
  QMApplyScreenCamera(*renderer_, camera_, options_.GetFullscreen() ? &offset : nullptr);
}

void CLinesApp::DrawIntroFrame() {
  if (!renderer_) return;
  // The intro music starts on the first intro frame only.
  if (!introStarted_) {
    introStarted_ = true;
    CLinesMusicPlayer::GetInstance()->Play(11, true);
  }
  IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
  renderer_->Clear(3, kClearColour, 1.0f, 0);
  renderer_->Begin();
  renderer_->Start2D();
  textures->SetTextureStageState(1, QMRC_TSS_COLOROP, QMRC_TOP_DISABLE);
  renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_SRCCOLOR);
  renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_INVSRCCOLOR);
  renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
  const CQMVector3 offset{static_cast<float>(screenOffset_[0]), static_cast<float>(screenOffset_[1]), 0.0f};
  QMApplyScreenCamera(*renderer_, camera_, options_.GetFullscreen() ? &offset : nullptr);
  display_.DrawIntro();
  if (font_) font_->Flush(false);
  renderer_->End2D();
  renderer_->End();
  renderer_->Flip();
}

void CLinesApp::EndIntro() {
  // Shows the controls and switches to track 0 unless it is already playing. It also drops the
  // pending keys, so the key that ended the intro does not reach the game.
  introShowing_ = false;
  if (mainWindow_) mainWindow_->SetVisible(true);
  CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
  if (music->GetCurrentTrack() != 0) music->Play(0, true);
  lastKey_ = lastControlKey_ = keyTyped_ = -1;
}

void CLinesApp::OnIdle() {
  if (!running_) return;
  std::uint32_t now = timer_.GetTime();
  // While suspended, lastFrame_ follows the clock, so the suspended time is never turned into game
  // ticks afterwards.
  if (suspended_) {
    Sleep(kIdleSleep);
    lastFrame_ = timer_.GetTime();
    return;
  }
  // A lost renderer is rebuilt by switching to windowed and, if the options say so, back to full
  // screen. The clock restarts so the recovery time makes no ticks.
  if (renderer_->IsLostRenderer()) {
    Sleep(kIdleSleep);
    SetDisplayMode(false);
    if (options_.GetFullscreen()) SetDisplayMode(true);
    now = lastFrame_ = timer_.GetTime();
  }
  // The intro draws its own complete frame, then sleeps 51 ms.
  if (introShowing_) {
    DrawIntroFrame();
    Sleep(kIdleSleep);
    return;
  }

  BeginScene();
  renderer_->SetRenderState(QMRC_RS_CULLMODE, QMRC_CULL_CCW);
  IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
  textures->BindTexture(1, -1);
  textures->SetTextureStageState(1, QMRC_TSS_COLOROP, QMRC_TOP_DISABLE);
  renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_SRCALPHA);
  renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_INVSRCALPHA);
  renderer_->SetRenderState(QMRC_RS_ZENABLE, 0);
  textures->BindTexture(0, -1);
  renderer_->SetRenderState(QMRC_RS_LIGHTENABLE, 1);
  renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_SRCCOLOR);
  renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_INVSRCCOLOR);
  renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
  renderer_->SetRenderState(QMRC_RS_AMBIENT, 0xFFFFFF);

  if (state_.GetWindowCommand() == QMWC_NONE) {
    // Whole ticks only, and only while no window command is pending. With lastFrame_ 1000 and now
    // 1100, 100/33 gives three updates. The 1 ms left over is dropped because lastFrame_ is then
    // set to now. Unsigned subtraction keeps the difference right across clock wrap.
    const std::uint32_t ticks = (now - lastFrame_) / kTick;
    for (std::uint32_t i = 0; i < ticks; ++i) {
      game_.Update(lastKey_);
      lastKey_ = lastControlKey_ = -1;  // only the first tick sees the key
    }
    // Play time counts every elapsed millisecond, the remainder included, while a game is being
    // played.
    if (state_.GetState() == LS_PLAYING) playTime_ += now - lastFrame_;
  }
  lastFrame_ = now;

  // A false result ends the scene without Flip, so nothing from this frame is shown.
  if (!ExecuteWindowCommand()) {
    renderer_->End2D();
    renderer_->End();
    return;
  }
  StepState();

  board_.SetPlayTime(playTime_);
  game_.Draw();
  // keyTyped_ is cleared so name entry sees each typed key in one frame only.
  keyTyped_ = -1;
  display_.FlushFonts();
  if (guiDesktop_) guiDesktop_->Draw();
  if (font_) font_->Flush(false);

  renderer_->SetRenderState(QMRC_RS_ZENABLE, 1);
  renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 0);
  renderer_->SetRenderState(QMRC_RS_BLENDMODESRC, QMRC_BLEND_ONE);
  renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, QMRC_BLEND_ZERO);
  renderer_->End2D();
  renderer_->End();
  renderer_->Flip();
  // The button state is copied each frame, so a difference between the two arrays lasts only until
  // the next frame.
  for (int i = 0; i < 3; ++i) previousMouse_[i] = mouse_[i];

  const std::uint32_t t = timer_.GetTime();
  // Sleeps out the rest of the tick: with lastFrame_ 1000 and t 1010 it sleeps 23 ms, while a
  // frame that took 33 ms or more does not sleep.
  if (t < lastFrame_ + kTick) Sleep(lastFrame_ + kTick - t);
}

bool CLinesApp::ExecuteWindowCommand() {
  const bool fullscreen = options_.GetFullscreen();
  switch (state_.GetWindowCommand()) {
    case QMWC_MINIMIZE:
      // Full screen is left before minimising, and in that case the frame is dropped, since the
      // display mode changed under it.
      if (fullscreen) SetDisplayMode(false);
      ShowWindow(m_hWnd, SW_MINIMIZE);
      // The deactivation that follows writes the inactive marker, but a window
      // that had lost the focus already gets none: repeated, the command would
      // send the window away again each time it came back.
      state_.SetWindowCommand(QMWC_INACTIVE);
      return !fullscreen;
    case QMWC_TOGGLE_FULLSCREEN:
      // The option flips before SetDisplayMode, which reads the stored size and placement when
      // going windowed.
      options_.SetFullscreen(!fullscreen);
      SetDisplayMode(!fullscreen);
      state_.SetWindowCommand(QMWC_NONE);
      // This frame was begun on the old back buffer with the old mode's
      // camera: shown, it would flash a misplaced picture. The next frame
      // begins in the new mode.
      return false;
    case QMWC_MINIMIZE_TO_TRAY: {
      CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
      // The current music volume is saved for the tray click to restore, then the music is muted.
      savedMusicVolume_ = music->GetVolume();
      music->SetVolume(0.0f);
      trayIcon_.SetIcon(traySmallIcon_);
      trayIcon_.Show(m_hWnd);
      if (fullscreen) SetDisplayMode(false);
      ShowWindow(m_hWnd, SW_HIDE);
      state_.SetWindowCommand(QMWC_INACTIVE);  // as for minimise; and the saved volume stays
      return !fullscreen;
    }
    case QMWC_ZOOM_1X:
    case QMWC_ZOOM_2X:
      // Zoom applies only when windowed: 1x sets a 256x210 client and 2x sets 512x420. In full
      // screen the command is just cleared.
      if (!fullscreen) {
        const bool one = state_.GetWindowCommand() == QMWC_ZOOM_1X;
        board_.SetZoom(one ? 1 : 2);
        SetClientSize(one ? 256 : 512, one ? 210 : 420);
      }
      state_.SetWindowCommand(QMWC_NONE);
      return true;
    default:
      return true;
  }
}

void CLinesApp::StepState() {
  // Acts once per frame on states set by the game or the GUI. Most cases move to another state so
  // they run once, while name entry stays and takes one typed key per frame.
  switch (state_.GetState()) {
    case LS_CLOSE_HELP:
      BackToMenu();
      break;
    case LS_START_ONE_PLAYER:
      StartGame(false);
      break;
    case LS_START_TWO_PLAYERS:
      StartGame(true);
      break;
    case LS_GAME_ENDED:
      CheckGameEnd();
      break;
    case LS_PAGE_BACK:
      // Pages stay within 1 to 3: back from page 1 and forward from page 3 only return to the
      // menu.
      if (board_.GetHighscorePage() != 1) board_.SetHighscorePage(board_.GetHighscorePage() - 1);
      state_.SetState(LS_MENU);
      break;
    case LS_PAGE_FORWARD:
      if (board_.GetHighscorePage() < 3) board_.SetHighscorePage(board_.GetHighscorePage() + 1);
      state_.SetState(LS_MENU);
      break;
    case LS_NAME_ENTRY:
      nameEntry_.Type(keyTyped_);
      break;
    case LS_SAVE_HIGHSCORE:
      SaveHighscore();
      break;
    case LS_WON:
      if (mainWindow_) mainWindow_->HideForWinner();
      state_.SetState(LS_WINNER);
      break;
    default:
      break;
  }
}

void CLinesApp::StartGame(bool twoPlayers) {
  if (twoPlayers)
    game_.StartTwoPlayers();
  else
    game_.StartOnePlayer();
  // lastFrame_ is reset so the time before the start makes no ticks, and the play time starts from
  // zero.
  lastFrame_ = timer_.GetTime();
  if (mainWindow_) mainWindow_->ShowGameButtons();
  playTime_ = 0;
}

void CLinesApp::BackToMenu() {
  CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
  if (music->GetCurrentTrack() != 0) music->Play(0, true);
  if (mainWindow_) mainWindow_->ShowMenuButtons();
  state_.SetState(LS_MENU);
}

void CLinesApp::CheckGameEnd() {
  const int rank = highscoreTable_.RankOf(board_.GetScore(1), board_.GetPlayTime(), board_.GetLines());
  // A rank of 0 sends play straight back to the menu. Any other rank inserts the entry now and
  // keeps its rank for the name being typed.
  if (rank == 0) {
    BackToMenu();
    return;
  }
  nameEntry_.ClearName();
  SLinesHighscoreEntry entry;
  entry.score = board_.GetScore(1);
  entry.time = board_.GetPlayTime();
  entry.lines = board_.GetLines();
  nameEntry_.SetRank(highscoreTable_.Insert(entry));
  state_.SetState(LS_NAME_ENTRY);
}

void CLinesApp::SaveHighscore() {
  const int rank = nameEntry_.GetRank();
  highscoreTable_.SetName(rank, nameEntry_.GetName());
  // A failed save keeps the previous file and the table in memory.
  highscoreTable_.Save(drive_, "highscore\\", "highscore.dat");
  // The highscore view then opens on the page that holds the new entry.
  board_.SetHighscorePage(CLinesHighscoreTable::PageOfRank(rank));
  BackToMenu();
}

void CLinesApp::OnMouseMove(const SQMMouseEvent& e) {
  if (!guiDesktop_) return;
  std::int32_t x, y;
  if (options_.GetFullscreen()) {
    // Full screen draws at twice the camera scale with a 32,15 offset, so window pixels map back
    // as (x - 64) / 2: pixel 100 gives 18. Windowed, the client area is scaled to 256x210: at
    // width 512, pixel 256 gives 128.
    x = (static_cast<std::int32_t>(e.x) - 2 * 32) / 2;
    y = (static_cast<std::int32_t>(e.y) - 2 * 15) / 2;
  } else {
    int width = 0, height = 0;
    GetClientSize(width, height);
    // A client area of zero size sends nothing, which also keeps the divisions below from dividing
    // by zero.
    if (width <= 0 || height <= 0) return;
    x = static_cast<std::int32_t>((e.x * 256u) / static_cast<std::uint32_t>(width));
    y = static_cast<std::int32_t>((e.y * 210u) / static_cast<std::uint32_t>(height));
  }
  CQMGUIMouseEvent move(QMGUI_EVENT_MOVE, x, y);
  guiDesktop_->HandleEvent(move);
}

void CLinesApp::OnMouseButton(const SQMMouseEvent& e, bool up) {
  // Releasing a button ends the intro.
  if (up && introShowing_) EndIntro();
  // Only a change of the left button reaches the GUI, as a press or release at 0,0.
  if (guiDesktop_ && e.left != mouse_[0]) {
    CQMGUIMouseEvent button(up ? QMGUI_EVENT_UP : QMGUI_EVENT_DOWN, 0, 0);
    guiDesktop_->HandleEvent(button);
  }
  for (int i = 0; i < 3; ++i) previousMouse_[i] = mouse_[i];
  mouse_[0] = e.left;
  mouse_[1] = e.right;
  mouse_[2] = e.middle;
}
