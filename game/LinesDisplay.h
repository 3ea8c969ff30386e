// CLinesDisplay: draws the game part of every screen (playfield, bricks,
// counters, texts, the highscore rows, the help panel and the intro) with its
// own sprite atlas and the three fonts. Positions are top-left pixels of the
// 256 x 210 logical screen.
#pragma once

#include "engine/core/QMMath.h"
#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"
#include "engine/drive/QMIODrive.h"
#include "engine/gui/QMBitmapFont.h"
#include "engine/render/QMSpriteAtlas.h"
#include "game/LinesIntro.h"
#include "platform/QMPlatformTime.h"

#include <cstdint>

class CLinesBrick;
class CLinesField;
class CLinesMusicPlayer;
class IQMFont;
class IQMRender;
struct SLinesHighscoreEntry;

class CLinesDisplay {
public:
  // Null music player: the process-wide one (the intro plays its tracks).
  explicit CLinesDisplay(CLinesMusicPlayer* music = nullptr, QMClockFn clock = timeGetTime);
  virtual ~CLinesDisplay();

  // font: the application's general font ("Kerid5"). Loads the atlas and the
  // fonts "KeridN17" and "KeridN7" from "fonts/". QM_E_ALREADY when done.
  QMRESULT Init(IQMRender* renderer, IQMFont* font, IQMIODrive* drive);
  void Release();
  bool IsInitialised() const { return initialised_; }

  QMRESULT DrawBackground();
  QMRESULT DrawPlayScreen(const CLinesField& field);
  QMRESULT DrawBrick(const CLinesBrick& brick, CQMPosition position);
  QMRESULT DrawNextBrick(const CLinesBrick& brick);
  QMRESULT DrawScore(std::uint32_t score);
  QMRESULT DrawLevel(std::int32_t number);
  void StartLevelZoom() { zoom_ = 3.0f; }
  float GetLevelZoom() const { return zoom_; }
  QMRESULT DrawLines(std::uint32_t count);
  QMRESULT DrawPlayTime(std::uint32_t ms);
  QMRESULT DrawPause();
  QMRESULT DrawAutoPause();
  QMRESULT DrawGameOver();
  QMRESULT DrawWinner();
  QMRESULT DrawHelpAndCredits();
  QMRESULT DrawSoundVolume(float volume);
  QMRESULT DrawMusicVolume(float volume);

  // The highscore panel over the playfield, and one row of it in slot
  // (rank - 1) mod 3. A row drawn without its head leaves out the rank
  // number and the name (the name entry draws those itself).
  QMRESULT DrawHighscorePanel();
  QMRESULT DrawHighscoreRow(int rank, const SLinesHighscoreEntry& entry, bool withHead);
  // The rank number and a name in a row's places; the name is never a format.
  QMRESULT DrawHighscoreHead(int rank, const char* name, bool withRank);

  // Advances and draws the intro's timetable; one call per intro frame.
  void DrawIntro();
  CLinesIntro& GetIntro() { return intro_; }

  // Draws the text batched so far by the display's own fonts.
  void FlushFonts();

private:
  void DrawSprite(std::int32_t sprite, const CQMMath_Rectagle& rect);
  void ApplyPlainMaterial();

  bool initialised_ = false;
  IQMRender* renderer_ = nullptr;
  IQMFont* font_ = nullptr;  // general font, not owned
  CQMBitmapFont bigDigits_;  // KeridN17
  CQMBitmapFont smallDigits_;  // KeridN7
  CQMSpriteAtlas atlas_;
  std::int32_t material_ = -1;  // plain white, for the sprites
  float zoom_ = 1.0f;
  CLinesIntro intro_;
  CLinesMusicPlayer* music_;
  QMClockFn clock_;
};
