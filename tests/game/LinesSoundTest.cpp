/*
 * Checks the game's sound front ends, CLinesSoundEffects and CLinesMusicPlayer, on top of
 * CQMSoundSystem. It covers volume conversion between 0..1 floats, stored 0..255 values and step
 * counts, loading the effect files once per Attach, and playing effects and tracks by number. It
 * also checks what happens when files are missing or no system is attached. The fixture writes a
 * tone for every effect file and a song for every track into the rig before Init. It then zeroes
 * the rig's open counter, so tests count only their own file opens.
 */
#include <gtest/gtest.h>

#include "engine/sound/QMSoundSystem.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesSoundEffects.h"
#include "platform/sound/QMPlatformSound.h"
#include "tests/sound/SoundTestRig.h"

namespace {

// Effects and music over a sound system with every game file in place.
class LinesSoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* file : CLinesSoundEffects::kEffectFiles) rig_.PutTone(file);
    for (const auto& track : CLinesMusicPlayer::kTracks) rig_.PutSong(track.file);
    ASSERT_EQ(sound_.Init(), QM_OK);
    rig_.Drive().opens = 0;
  }

  DiskAudioCapture capture_;
  CSoundRig rig_;
  CQMSoundSystem sound_;
};

}  // namespace

TEST(LinesSoundVolume, SavedTenthsComeBackUnchangedOnBothPlayers) {
  // Each tenth times 255 with the fraction dropped: 0.3 gives 76 and 0.5 gives 127.
  const unsigned stored[11] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  CQMSoundSystem sound;  // volumes work without a device
  CLinesSoundEffects effects;
  CLinesMusicPlayer music;
  effects.Attach(&sound);
  music.Attach(&sound);
  for (unsigned tenths = 0; tenths <= 10; ++tenths) {
    effects.SetVolume(static_cast<float>(tenths) * 0.1f);
    music.SetVolume(static_cast<float>(tenths) * 0.1f);
    EXPECT_EQ(static_cast<unsigned>(sound.GetSoundVolume()), stored[tenths]) << tenths;
    EXPECT_EQ(static_cast<unsigned>(sound.GetMusicVolume()), stored[tenths]) << tenths;
    // Ten steps round back to the same tenth: 25 / 255 × 10 is about 0.98, which gives 1.
    EXPECT_EQ(effects.GetVolumeSteps(10), tenths);
    EXPECT_EQ(music.GetVolumeSteps(10), tenths);
  }
}

TEST(LinesSoundVolume, ConversionsClampAndScale) {
  CQMSoundSystem sound;
  CLinesSoundEffects effects;
  CLinesMusicPlayer music;
  effects.Attach(&sound);
  music.Attach(&sound);
  const struct {
    float set;
    int stored;
    float get;
    unsigned steps10;
  } cases[] = {
      {1.5f, 255, 1.0f, 10}, {1.0f, 255, 1.0f, 10}, {0.5f, 127, 0.498f, 5},
      {0.0f, 0, 0.0f, 0},    {-0.2f, 0, 0.0f, 0},   {0.002f, 0, 0.0f, 0},
  };
  // Values above 1 and below 0 are clamped. 0.002 × 255 is under 1 and stores 0, and 127 reads
  // back as 127 / 255, about 0.498.
  for (const auto& c : cases) {
    effects.SetVolume(c.set);
    music.SetVolume(c.set);
    EXPECT_EQ(sound.GetSoundVolume(), c.stored) << c.set;
    EXPECT_EQ(sound.GetMusicVolume(), c.stored) << c.set;
    EXPECT_NEAR(effects.GetVolume(), c.get, 0.001f) << c.set;
    EXPECT_NEAR(music.GetVolume(), c.get, 0.001f) << c.set;
    EXPECT_EQ(effects.GetVolumeSteps(10), c.steps10) << c.set;
    EXPECT_EQ(music.GetVolumeSteps(10), c.steps10) << c.set;
  }
}

TEST_F(LinesSoundTest, EffectsLoadOnceAndPlayByNumber) {
  CLinesSoundEffects effects;
  EXPECT_EQ(effects.Attach(&sound_), QM_OK);
  EXPECT_TRUE(effects.IsLoaded());
  // One file open per effect.
  EXPECT_EQ(rig_.Drive().opens, CLinesSoundEffects::kEffectCount);

  EXPECT_EQ(effects.Attach(&sound_), QM_E_ALREADY);
  // The rig's count proves the second Attach opened no file.
  EXPECT_EQ(rig_.Drive().opens, CLinesSoundEffects::kEffectCount) << "a second Attach loads nothing";

  effects.Play(1);
  effects.Play(10);
  // Only two channels start, so number 11 plays nothing.
  effects.Play(11);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 2);

  effects.Detach();
  EXPECT_FALSE(effects.IsLoaded());
  EXPECT_EQ(effects.GetSoundSystem(), nullptr);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0) << "the effects were freed";
  // After Detach, Play starts nothing because no effects are loaded.
  effects.Play(1);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0);
  EXPECT_EQ(effects.Attach(&sound_), QM_OK) << "attachable again after Detach";
  EXPECT_TRUE(effects.IsLoaded());
}

TEST_F(LinesSoundTest, AMissingEffectFileLeavesTheListSilent) {
  // With one effect file gone, Attach still answers QM_OK but keeps no effect loaded at all.
  rig_.Remove(CLinesSoundEffects::kEffectFiles[4]);
  CLinesSoundEffects effects;
  EXPECT_EQ(effects.Attach(&sound_), QM_OK);
  EXPECT_FALSE(effects.IsLoaded());
  EXPECT_EQ(effects.GetSoundSystem(), &sound_) << "kept for the volume";
  effects.Play(0);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0);

  CLinesSoundEffects detached;
  // Attaching to no system is accepted; Play and Detach must then do nothing.
  EXPECT_EQ(detached.Attach(nullptr), QM_OK);
  EXPECT_FALSE(detached.IsLoaded());
  detached.Play(0);
  detached.Detach();
}

TEST_F(LinesSoundTest, MusicPlaysTracksAndAMissingOneLeavesSilence) {
  CLinesMusicPlayer music;
  music.Play(0, true);
  EXPECT_FALSE(sound_.IsMusicPlaying()) << "not attached yet";
  EXPECT_EQ(music.Attach(nullptr), QM_OK);
  EXPECT_FALSE(music.IsAttached());
  EXPECT_EQ(music.Attach(&sound_), QM_OK);
  EXPECT_EQ(music.Attach(&sound_), QM_E_ALREADY);

  music.Play(11, true);
  EXPECT_TRUE(sound_.IsMusicPlaying());
  EXPECT_EQ(music.GetCurrentTrack(), 11);
  // Numbers outside the track list are ignored: the current track and the playing music both stay.
  for (int track : {-1, 14, 1000}) {
    music.Play(track, true);
    EXPECT_EQ(music.GetCurrentTrack(), 11) << "track " << track << " does not exist";
    EXPECT_TRUE(sound_.IsMusicPlaying());
  }

  rig_.Remove(CLinesMusicPlayer::kTracks[3].file);
  // The missing track still becomes current, but the old music has stopped.
  music.Play(3, true);
  EXPECT_EQ(music.GetCurrentTrack(), 3);
  EXPECT_FALSE(sound_.IsMusicPlaying()) << "the missing track replaced the old one";

  music.Play(0, false);
  EXPECT_TRUE(sound_.IsMusicPlaying());
  // Detach stops the music and resets the current track to -1.
  music.Detach();
  EXPECT_FALSE(sound_.IsMusicPlaying());
  EXPECT_EQ(music.GetCurrentTrack(), -1);
  EXPECT_FALSE(music.IsAttached());
}

TEST(LinesSoundInstances, AreMadeOnceOnFirstUse) {
  // Each GetInstance returns the same object on every call.
  CLinesSoundEffects* effects = CLinesSoundEffects::GetInstance();
  CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
  ASSERT_NE(effects, nullptr);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(CLinesSoundEffects::GetInstance(), effects);
  EXPECT_EQ(CLinesMusicPlayer::GetInstance(), music);
}
