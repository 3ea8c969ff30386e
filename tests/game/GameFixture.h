// The game's objects on a renderer over the recording device, a drive in
// memory, a scripted keyboard and a scripted brick order: everything the game
// controller needs, without a window or a sound card.
#pragma once

#include "engine/gui/QMBitmapFont.h"
#include "game/LinesBoard.h"
#include "game/LinesDisplay.h"
#include "game/LinesGame.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesKeyboard.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesNameEntry.h"
#include "game/LinesSoundEffects.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRenderDirectX.h"
#include "tests/renderdx/ImageMaker.h"
#include "tests/renderdx/MemoryDrive.h"

#include <gtest/gtest.h>

#include <set>

struct SScriptedInput {
  static std::set<int> down;
  static std::set<int> tapped;
  static DWORD now;
  static std::int16_t KeyState(int vk) {
    std::int16_t r = 0;
    if (down.count(vk)) r |= static_cast<std::int16_t>(0x8000);
    if (tapped.erase(vk)) r |= 1;
    return r;
  }
  static DWORD Clock() { return now; }
  // Brick order: types from the bag's first draw on (0 = a fixed permutation).
  static int Rand() { return 0; }
};

class GameFixture : public ::testing::Test {
protected:
  void SetUp() override {
    SScriptedInput::down.clear();
    SScriptedInput::tapped.clear();
    SScriptedInput::now = 100000;
    const std::string grey = MakeTarga(256, 256, 32, std::vector<std::uint32_t>(256 * 256, 0xFF808080u));
    for (const char* name : {"QMDummy.tga", "Z7_Main.tga", "Z7_Highscore.tga", "QMLogo.tga"})
      drive_.Put(std::string("textures\\") + name, grey);
    QMDeviceRecorderPtr rec = rec_;
    renderer_ = new CQMRenderDirectX(drive_, [rec](std::uint32_t) { return QMCreateRecordingDirect3D(rec); });
    SQMRCRenderProperties p;
    p.width = 512;
    p.height = 420;
    ASSERT_TRUE(renderer_->EnableRenderer(nullptr, p));
    ASSERT_EQ(display_.Init(renderer_, &font_, &drive_), QM_OK);
    ASSERT_EQ(board_.Init(), QM_OK);
    ASSERT_EQ(state_.Init(), QM_OK);
    ASSERT_EQ(speed_.Init(), QM_OK);
    ASSERT_EQ(table_.Init(&state_, &display_), QM_OK);
    ASSERT_EQ(names_.Init(&state_, &table_), QM_OK);
    ASSERT_EQ(game_.Init(&display_, &board_, &state_, &sounds_, &speed_, &table_, &names_), QM_OK);
    ASSERT_TRUE(game_.IsInitialised());
  }
  void TearDown() override {
    display_.Release();
    EXPECT_EQ(renderer_->Release(), 0u);
  }

  // One 33 ms tick with the key typed in it (-1 for none).
  void Tick(int key = -1) {
    SScriptedInput::now += 33;
    game_.Update(key);
  }
  CQMPosition Pos() const { return board_.GetPosition(1); }

  QMDeviceRecorderPtr rec_ = std::make_shared<CQMDeviceRecorder>();
  CMemoryDrive drive_;
  CQMRenderDirectX* renderer_ = nullptr;
  CQMBitmapFont font_;  // not loaded: draws nothing, as with a missing font file
  CLinesMusicPlayer music_;
  CLinesSoundEffects sounds_;
  CLinesDisplay display_{&music_, SScriptedInput::Clock};
  CLinesBoard board_;
  CLinesState state_;
  CLinesSpeedTable speed_;
  CLinesHighscoreTable table_;
  CLinesNameEntry names_{&sounds_};
  CLinesKeyboard keyboard_{SScriptedInput::KeyState, SScriptedInput::Clock};
  CLinesGame game_{&keyboard_, &music_, SScriptedInput::Rand};
};
