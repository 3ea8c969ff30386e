/*
 * Tests the sound system end to end. Generated sound files are served from a scratch folder
 * through a counting drive, and the audio output is captured. Most tests build a CSoundRig before
 * CQMSoundSystem, so its drive is published before Init reads the probe file. They then call Init,
 * LoadSamples, PlaySample, PlayMusic and the volume setters. Results are checked through the
 * drive's open and seek records, the playing channel count, or the captured peak and timing.
 * Shutdown is called after LetPlay and before the capture is judged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drive/QMPackDrive.h"
#include "engine/sound/QMSoundSystem.h"
#include "platform/sound/QMPlatformSound.h"
#include "tests/drive/DriveTestUtil.h"
#include "tests/sound/SoundTestRig.h"

namespace {

// Builds the name arrays that LoadSamples takes as a pointer plus a count, converting each literal
// to CQMString.
std::vector<CQMString> Names(std::initializer_list<const char*> names) {
  return std::vector<CQMString>(names.begin(), names.end());
}

// Keeps the first length bytes of whole, which makes a truncated file; length must not exceed
// whole.size().
Bytes Cut(const Bytes& whole, std::size_t length) {
  return Bytes(whole.begin(), whole.begin() + length);
}

}  // namespace

TEST(SoundSystem, WithoutAnAudioDeviceInitFailsAndEverythingLaterDoesNothing) {
  CSoundRig rig;
  rig.PutTone("sound/a.wav");
  rig.PutSong("music/a.xm");
  // Devices are disabled only after the files are in place, so Init's failure can come only from
  // the absent device.
  DisableAudioDevices();
  CQMSoundSystem sound;
  EXPECT_EQ(sound.Init(), QM_E_FAIL);
  EXPECT_FALSE(sound.IsInitialised());

  const std::vector<CQMString> names = Names({"sound/a.wav"});
  EXPECT_EQ(sound.LoadSamples(names.data(), 1), QM_E_FAIL);
  sound.PlaySample(0);
  sound.PlayMusic("music/a.xm", true, QMSOUND_MUSIC_SONG);
  sound.PlayMusic("sound/a.wav", true, QMSOUND_MUSIC_STREAM);
  EXPECT_FALSE(sound.IsMusicPlaying());
  sound.SetMusicVolume(10);
  sound.StopMusic();
  sound.FreeSamples();
  // opens has counted every Open since the rig was built, so zero shows that even Init never
  // touched the probe file.
  EXPECT_EQ(rig.Drive().opens, 0) << "no file is read without a device";
  EXPECT_EQ(rig.Drive().GetOpenCount(), 0u);
  sound.Shutdown();
}

TEST(SoundSystem, MissingProbeFileFailsInitAndClosesTheDevice) {
  DiskAudioCapture capture;
  CSoundRig rig;
  // Without the probe file, Init's check read cannot succeed.
  rig.Remove(kRigProbeFile);
  CQMSoundSystem sound;
  EXPECT_EQ(sound.Init(), QM_E_FAIL);
  EXPECT_FALSE(sound.IsInitialised());
  // Had the failed Init left the device open, this one would be refused.
  rig.PutTone(kRigProbeFile);
  EXPECT_EQ(sound.Init(), QM_OK);
  EXPECT_EQ(sound.Init(), QM_OK) << "a repeated Init is harmless";
  EXPECT_EQ(rig.Drive().GetOpenCount(), 0u) << "every file opened through the drive was closed";
}

TEST(SoundSystem, FilesAreReadWholeThroughTheDriveWithItsSeekOrigins) {
  DiskAudioCapture capture;
  CSoundRig rig;
  CQMSoundSystem sound;
  // Only Init has run so far, so every recorded seek and open belongs to its probe read.
  ASSERT_EQ(sound.Init(), QM_OK);
  // The sound layer measures a file by seeking to its end and back to where
  // it was; the drive numbers the end 1, unlike the C library.
  ASSERT_GE(rig.Drive().seekOrigins.size(), 2u);
  EXPECT_EQ(rig.Drive().seekOrigins[0], QMIO_SEEK_END);
  EXPECT_EQ(rig.Drive().seekOrigins[1], QMIO_SEEK_START);
  EXPECT_EQ(rig.Drive().opens, 2) << "the probe file, twice";
  EXPECT_EQ(rig.Drive().GetOpenCount(), 0u);
}

TEST(SoundSystem, LoadSamplesStopsAtTheFirstMissingFileAndRefusesASecondLoad) {
  DiskAudioCapture capture;
  CSoundRig rig;
  rig.PutTone("sound/a.wav");
  rig.PutTone("sound/c.wav");
  CQMSoundSystem sound;
  ASSERT_EQ(sound.Init(), QM_OK);

  const std::vector<CQMString> withGap = Names({"sound/a.wav", "sound/b.wav", "sound/c.wav"});
  // Resets the counter so only LoadSamples' opens count: a.wav opens, b.wav is tried and missing,
  // and c.wav is never tried, giving 2.
  rig.Drive().opens = 0;
  EXPECT_EQ(sound.LoadSamples(withGap.data(), 3), QM_E_FAIL);
  EXPECT_EQ(rig.Drive().opens, 2) << "loading ends at the missing file";
  // A partial load does not count as loaded, so PlaySample(0) must stay silent even though a.wav
  // was read.
  EXPECT_FALSE(sound.AreSamplesLoaded());
  sound.PlaySample(0);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0) << "nothing plays from a list that did not load";

  rig.PutTone("sound/b.wav");
  // With the gap filled, the same list loads; a second load without FreeSamples in between is
  // refused.
  EXPECT_EQ(sound.LoadSamples(withGap.data(), 3), QM_OK);
  EXPECT_EQ(sound.LoadSamples(withGap.data(), 3), QM_E_FAIL) << "already loaded";

  // Names past the table's 50 entries are skipped, missing or not.
  sound.FreeSamples();
  std::vector<CQMString> many(60, CQMString("sound/a.wav"));
  for (int i = 50; i < 60; ++i) many[i] = "sound/none.wav";
  EXPECT_EQ(sound.LoadSamples(many.data(), 60), QM_OK);
}

TEST(SoundSystem, PlaySampleIgnoresIndicesWithoutALoadedSample) {
  DiskAudioCapture capture;
  CSoundRig rig;
  rig.PutTone("sound/a.wav");
  CQMSoundSystem sound;
  ASSERT_EQ(sound.Init(), QM_OK);
  const std::vector<CQMString> names = Names({"sound/a.wav", "sound/a.wav"});

  sound.PlaySample(0);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0) << "before LoadSamples";
  ASSERT_EQ(sound.LoadSamples(names.data(), 2), QM_OK);
  // Covers a negative index, the first unfilled slot (2), the last table slot (49), one past the
  // table (50) and a far value; none may start a channel.
  for (int index : {-1, 2, 49, 50, 1000}) {
    sound.PlaySample(index);
    EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0) << "index " << index;
  }
  // Playing slot 1 twice gives two channels, so a new effect does not cut off the earlier one.
  sound.PlaySample(1);
  sound.PlaySample(1);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 2) << "effects overlap";
  sound.FreeSamples();
  // FreeSamples also stops channels still playing its samples.
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0);
  sound.PlaySample(1);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0) << "after FreeSamples";
}

// The volume in force at PlaySample decides how an effect sounds; a later SetSoundVolume does not
// reach an effect already playing.
TEST(SoundSystem, EffectsKeepTheVolumeTheyStartedWith) {
  const struct {
    const char* what;
    int before, after;
    bool audible;
  } cases[] = {
      {"loud, muted after the start", 255, 0, true},
      {"muted, loud after the start", 0, 255, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DiskAudioCapture capture(c.what);
    CSoundRig rig;
    rig.PutTone("sound/a.wav");
    CQMSoundSystem sound;
    ASSERT_EQ(sound.Init(), QM_OK);
    const std::vector<CQMString> names = Names({"sound/a.wav"});
    ASSERT_EQ(sound.LoadSamples(names.data(), 1), QM_OK);
    // SetSoundVolume returns the stored volume, which for 0 and 255 equals the value passed.
    EXPECT_EQ(sound.SetSoundVolume(c.before), c.before);
    sound.PlaySample(0);
    sound.SetSoundVolume(c.after);
    ASSERT_TRUE(capture.LetPlay(300));
    sound.Shutdown();
    if (c.audible) {
      EXPECT_GT(capture.Peak(), kAudiblePeak);
    } else {
      // A peak of exactly 0 shows the effect stayed muted even after the volume rose to 255.
      EXPECT_EQ(capture.Peak(), 0);
    }
  }
}

TEST(SoundSystem, MusicVolumeChangesThePlayingMusicAtOnce) {
  const struct {
    const char* what;
    const char* file;
    int kind;
  } cases[] = {
      {"module song", "music/a.xm", QMSOUND_MUSIC_SONG},
      {"stream", "music/a.wav", QMSOUND_MUSIC_STREAM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DiskAudioCapture capture(c.what);
    CSoundRig rig;
    // The stream gets a 1500 tone, longer than the 300 tone PutTone writes, so it is still running
    // when the mute lands after 300 ms of play.
    rig.Put("music/a.wav", MakeToneWav(1500));
    rig.PutSong("music/a.xm");
    CQMSoundSystem sound;
    ASSERT_EQ(sound.Init(), QM_OK);
    sound.PlayMusic(c.file, true, c.kind);
    EXPECT_TRUE(sound.IsMusicPlaying());
    ASSERT_TRUE(capture.LetPlay(300));
    // The capture time of the mute, so SoundThenSilence can require sound before it and silence
    // after it.
    const int mutedAt = capture.NowMs();
    sound.SetMusicVolume(0);
    // The wait runs kMixLatencyMs plus 200 ms past the mute, so the capture holds a stretch after
    // it to judge as silent.
    ASSERT_TRUE(capture.LetPlay(kMixLatencyMs + 200));
    sound.Shutdown();
    EXPECT_TRUE(capture.SoundThenSilence(mutedAt));
  }
}

TEST(SoundSystem, NewMusicReplacesTheOldEvenWhenItsFileIsMissingOrDamaged) {
  const struct {
    const char* what;
    Bytes next;  // empty: the file is missing
  } cases[] = {
      {"missing", Bytes{}},
      {"cut short", Cut(MakeToneXm(), 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DiskAudioCapture capture(c.what);
    CSoundRig rig;
    rig.PutSong("music/a.xm");
    // In the missing case no b.xm is written at all, so the open fails rather than finding an
    // empty file.
    if (!c.next.empty()) rig.Put("music/b.xm", c.next);
    CQMSoundSystem sound;
    ASSERT_EQ(sound.Init(), QM_OK);
    sound.PlayMusic("music/a.xm", true, QMSOUND_MUSIC_SONG);
    ASSERT_TRUE(capture.LetPlay(300));
    const int replacedAt = capture.NowMs();
    // Whether b.xm is missing or fails to parse, a.xm must end and nothing may be left playing.
    sound.PlayMusic("music/b.xm", true, QMSOUND_MUSIC_SONG);
    EXPECT_FALSE(sound.IsMusicPlaying());
    // With no music playing, the volume and stop calls must not bring a.xm back.
    sound.SetMusicVolume(200);
    sound.StopMusic();
    ASSERT_TRUE(capture.LetPlay(kMixLatencyMs + 200));
    sound.Shutdown();
    EXPECT_TRUE(capture.SoundThenSilence(replacedAt));
    // A failed module load must still close any file it opened through the drive.
    EXPECT_EQ(rig.Drive().GetOpenCount(), 0u);
  }
}

TEST(SoundSystem, EffectAndSongPlayOutOfAPackEntry) {
  DiskAudioCapture capture;
  CSoundRig rig;
  // The probe exists only inside the pack, so Init succeeds only if reads reach the chained pack
  // drive.
  rig.Remove(kRigProbeFile);
  CScratchDir packDir;
  const std::string pack = packDir.Path() + "common.qmp";
  const Bytes probe = MakeToneWav(50), tone = MakeToneWav(300), song = MakeToneXm();
  // The tone is stored as Sound\\Tone.wav while LoadSamples asks for sound/tone.wav, so the pack
  // lookup has to match across slash direction and letter case.
  ASSERT_TRUE(MakeZip(pack, {{"sound/qmdummy.wav", std::string(probe.begin(), probe.end())},
                             {"Sound\\Tone.wav", std::string(tone.begin(), tone.end()), false},
                             {"music/song.xm", std::string(song.begin(), song.end())}}));
  CQMPackDrive packDrive;
  ASSERT_EQ(packDrive.Mount(pack.c_str()), QMIO_OK);
  // Chains the pack under the counting folder drive; the sound system still reads only through the
  // drive the rig published.
  ASSERT_EQ(rig.Drive().SetSubDrive(&packDrive, 0), QMIO_OK);

  CQMSoundSystem sound;
  ASSERT_EQ(sound.Init(), QM_OK);
  const std::vector<CQMString> names = Names({"sound/tone.wav"});
  ASSERT_EQ(sound.LoadSamples(names.data(), 1), QM_OK);
  sound.PlaySample(0);
  sound.PlayMusic("music/song.xm", false, QMSOUND_MUSIC_SONG);
  EXPECT_TRUE(sound.IsMusicPlaying());
  ASSERT_TRUE(capture.LetPlay(300));
  sound.Shutdown();
  EXPECT_GT(capture.Peak(), kAudiblePeak);
  // The effect and the song must both have closed their pack entries by Shutdown.
  EXPECT_EQ(packDrive.GetOpenCount(), 0u);
}

TEST(SoundSystem, VolumesClampToTheirRange) {
  // Runs without Init, so volumes are stored even when no device is open.
  CQMSoundSystem sound;
  // Values below 0 store 0, values above 255 store 255, and values in between are kept as given.
  const struct { int set, stored; } cases[] = {{-5, 0}, {0, 0}, {128, 128}, {255, 255}, {300, 255}};
  for (const auto& c : cases) {
    EXPECT_EQ(sound.SetSoundVolume(c.set), c.stored) << c.set;
    EXPECT_EQ(sound.GetSoundVolume(), c.stored) << c.set;
    sound.SetMusicVolume(c.set);
    EXPECT_EQ(sound.GetMusicVolume(), c.stored) << c.set;
  }
}

TEST(SoundSystem, ErrorTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "No errors"},
      {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
      {9, "File not found"},
      {12, "Not enough memory "},
      {18, "Required Mediaplayer codec is not installed"},
      {19, "Unknown error"},
      {-1, "Unknown error"},
  };
  // Texts are compared character for character, including the trailing space for code 12; 19 and
  // -1 both fall back to Unknown error.
  for (const auto& c : cases) EXPECT_STREQ(CQMSoundSystem::GetErrorText(c.code), c.text) << c.code;
}
