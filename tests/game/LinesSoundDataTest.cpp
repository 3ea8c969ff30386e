// The game's own effect and music files, found the way the game finds them
// (the folder drive on QMResources with the packs of ini/subdrives.ini behind
// it), loaded and played by the effect list and the music player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <list>

#include "engine/drive/QMFolderDrive.h"
#include "engine/frame/QMSubDriveLoader.h"
#include "engine/sound/QMSoundSystem.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesSoundEffects.h"
#include "tests/platform/sound/SoundFixtures.h"

TEST(LinesSoundData, EveryEffectAndTrackOfTheGameDataPlays) {
  DiskAudioCapture capture;
  ASSERT_EQ(chdir(Z7_BIN_DIR), 0);
  CQMFolderDrive drive;
  ASSERT_EQ(drive.Mount("QMResources\\"), QMIO_OK);
  std::list<IQMIODrive*> subDrives;
  if (IQMIODrive* first = QMLoadSubDrives(drive, "ini\\", "subdrives.ini", subDrives)) {
    drive.SetSubDrive(first, 0);
  }
  CQMSoundSystem::PublishDrive(&drive);

  CQMSoundSystem sound;
  ASSERT_EQ(sound.Init(), QM_OK) << "the probe file is part of the data";
  CLinesSoundEffects effects;
  CLinesMusicPlayer music;
  EXPECT_EQ(effects.Attach(&sound), QM_OK);
  EXPECT_TRUE(effects.IsLoaded()) << "all eleven effect files load";
  EXPECT_EQ(music.Attach(&sound), QM_OK);
  for (int track = 0; track < CLinesMusicPlayer::kTrackCount; ++track) {
    music.Play(track, true);
    EXPECT_TRUE(sound.IsMusicPlaying()) << "track " << track << ", " << CLinesMusicPlayer::kTracks[track].file;
  }
  for (int effect = 0; effect < CLinesSoundEffects::kEffectCount; ++effect) effects.Play(effect);
  ASSERT_TRUE(capture.LetPlay(300));

  effects.Detach();
  music.Detach();
  sound.Shutdown();
  CQMSoundSystem::PublishDrive(nullptr);
  QMReleaseSubDrives(subDrives);
  EXPECT_GT(capture.Peak(), kAudiblePeak);
  EXPECT_EQ(drive.GetOpenCount(), 0u);
}
