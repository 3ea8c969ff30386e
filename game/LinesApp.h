// CLinesApp: the game's one application object. It owns every long-lived part
// of the program, starts them in a fixed order when the window is ready, runs
// one frame whenever the message queue is empty, turns window input into game
// and GUI input, keeps the window placement in the options, switches between
// windowed and full-screen display, and takes everything down at the end.
#pragma once

#include "engine/core/QMTimer.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/frame/QMOptions.h"
#include "engine/frame/QMWinMain.h"
#include "engine/gui/QMBitmapFont.h"
#include "engine/render/QMCamera.h"
#include "engine/render/QMSpriteAtlas.h"
#include "engine/sound/QMSoundSystem.h"
#include "game/LinesBoard.h"
#include "game/LinesDisplay.h"
#include "game/LinesField.h"
#include "game/LinesGame.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesNameEntry.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"
#include "game/LinesTrayIcon.h"

#include <list>

class CQM3DDesktop;
class CQMGUIDesktop;
class CLinesMainWindow;
class IQMRender;

class CLinesApp : public CQMWinMain {
public:
  // clock: the milliseconds of the frames, the intro and the tooltips.
  explicit CLinesApp(QMClockFn clock = timeGetTime);
  ~CLinesApp() override;

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnEvent(EQMWinEvent event, void* parameter) override;
  void LoadSettings() override;
  bool GetWindowPosition(int& x, int& y) override;
  bool GetWindowSize(int& clientWidth, int& clientHeight) override;
  bool GetStartMaximized(bool& maximized) override;
  bool GetFullscreen(bool& fullscreen) override;
  void OnIdle() override;

  void SetDisplayMode(bool fullscreen);
  void ApplyDisplaySettings(bool fullscreen);

  // What the frames and the input have made of the game, for a look from outside.
  CLinesState& GetLinesState() { return state_; }
  const CLinesState& GetLinesState() const { return state_; }
  const CLinesBoard& GetBoard() const { return board_; }
  CLinesMainWindow* GetMainWindow() const { return mainWindow_; }
  bool IsIntroShowing() const { return introShowing_; }

private:
  bool StartUp();
  void ShutDown();
  void DrawIntroFrame();
  void EndIntro();
  // Window commands and the once-per-frame state step; false ends the frame.
  bool ExecuteWindowCommand();
  void StepState();
  void StartGame(bool twoPlayers);
  void BackToMenu();
  void CheckGameEnd();
  void SaveHighscore();
  void OnActivate(WPARAM wParam);
  void OnMouseMove(const SQMMouseEvent& e);
  void OnMouseButton(const SQMMouseEvent& e, bool up);
  void BeginScene();

  CQM3DDesktop* desktop3D_ = nullptr;
  CQMFolderDrive drive_;
  CLinesTrayIcon trayIcon_;
  std::list<IQMIODrive*> subDrives_;
  HICON traySmallIcon_ = nullptr;
  CQMBitmapFont* font_ = nullptr;
  CQMGUIDesktop* guiDesktop_ = nullptr;
  CLinesMainWindow* mainWindow_ = nullptr;
  CQMSoundSystem soundSystem_;
  std::int32_t materials_[5] = {-1, -1, -1, -1, -1};
  std::int32_t textures_[2] = {-1, -1};
  IQMRender* renderer_ = nullptr;
  CQMTimer timer_;
  float savedMusicVolume_ = 0.0f;
  bool introShowing_ = true;
  bool introStarted_ = false;
  bool suspended_ = true;
  bool resizing_ = false;
  bool running_ = false;

  CQMSpriteAtlas atlas_;
  CLinesField decorativeField_;
  CLinesDisplay display_;
  CLinesBoard board_;
  CLinesState state_;
  CLinesGame game_;
  CLinesSpeedTable speedTable_;
  CLinesHighscoreTable highscoreTable_;
  CLinesNameEntry nameEntry_;

  std::int32_t lastKey_ = -1;
  std::int32_t lastControlKey_ = -1;
  std::int32_t keyTyped_ = -1;
  CQMOptions options_;
  CQMScreenCamera camera_;
  std::int32_t screenOffset_[2] = {0, 0};
  SQMRCRenderProperties renderProperties_;

  QMClockFn clock_;
  std::uint32_t lastFrame_ = 0;
  std::uint32_t playTime_ = 0;
  bool mouse_[3] = {false, false, false};  // left, right, middle
  bool previousMouse_[3] = {false, false, false};
};
