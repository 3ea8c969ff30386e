/*
 * Tests the sound layer's sample, song and stream calls, with every file served from the in-memory
 * map g_files through the file callbacks. SetUp fills that map with a generated WAV tone and XM
 * module and installs the callbacks. TearDown closes the layer, removes the callbacks and checks
 * that each handle the callbacks opened was closed. Tests that listen construct a DiskAudioCapture
 * before FSOUND_Init, so SDL's disk driver records the mixed output for the capture to measure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/sound/QMPlatformSound.h"
#include "tests/platform/sound/SoundFixtures.h"

namespace {

// In-memory files served through the file callbacks; none exists on disk.
struct MemoryFile {
  // Points at the entry's bytes in g_files; a std::map element keeps its address while other keys
  // are inserted.
  const Bytes* bytes;
  int pos;
};
std::map<std::string, Bytes> g_files;
std::vector<std::string> g_opened;  // names the open callback was asked for
// Opens minus closes; TearDown expects it back at zero.
int g_openHandles = 0;

// Records every requested name, including missing ones, and returns nullptr for a name not in
// g_files, which the tests see as FMOD_ERR_FILE_NOTFOUND.
void* MemOpen(const char* name) {
  g_opened.push_back(name);
  auto it = g_files.find(name);
  if (it == g_files.end()) return nullptr;
  ++g_openHandles;
  return new MemoryFile{&it->second, 0};
}
void MemClose(void* handle) {
  --g_openHandles;
  delete static_cast<MemoryFile*>(handle);
}
// Copies at most what is left. For example, in a 100-byte file at pos 90, a 32-byte read returns
// 10 and leaves pos at 100. The next read returns 0, which marks the end.
int MemRead(void* buffer, int size, void* handle) {
  MemoryFile* f = static_cast<MemoryFile*>(handle);
  const int left = static_cast<int>(f->bytes->size()) - f->pos;
  const int n = size < left ? size : left;
  if (n <= 0) return 0;
  std::memcpy(buffer, f->bytes->data() + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
// Mode 0 counts from the start, 1 from pos, any other value from the end. A target outside [0,
// size] returns -1 and leaves pos unchanged. For example, pos 40 with mode 1 and -50 gives -10,
// which is refused; size itself is a valid target.
int MemSeek(void* handle, int pos, signed char mode) {
  MemoryFile* f = static_cast<MemoryFile*>(handle);
  const int base = mode == 0 ? 0 : (mode == 1 ? f->pos : static_cast<int>(f->bytes->size()));
  if (base + pos < 0 || base + pos > static_cast<int>(f->bytes->size())) return -1;
  f->pos = base + pos;
  return 0;
}
int MemTell(void* handle) {
  return static_cast<MemoryFile*>(handle)->pos;
}

void UseMemoryFiles() {
  FSOUND_File_SetCallbacks(MemOpen, MemClose, MemRead, MemSeek, MemTell);
}

// The mode passed to every sample load; the callback test checks it is reported back unchanged.
constexpr unsigned int kEffectMode = 0x80130;

class PlatformSound : public ::testing::Test {
protected:
  void SetUp() override {
    g_files.clear();
    g_opened.clear();
    g_openHandles = 0;
    // One second at the default 22050 Hz: 22050 frames, or 44100 data bytes after the 44-byte
    // header.
    g_files["sound/tone.wav"] = MakeToneWav(1000);
    g_files["music/tone.xm"] = MakeToneXm();
    UseMemoryFiles();
  }
  void TearDown() override {
    FSOUND_Close();
    FSOUND_File_SetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Checked after FSOUND_Close, so a file still held by a loaded sound counts as leaked only if
    // closing the layer does not release it.
    EXPECT_EQ(g_openHandles, 0) << "a file opened through the callbacks was never closed";
  }
};

}  // namespace

TEST_F(PlatformSound, WithoutAnAudioDeviceInitFailsAndEveryCallDoesNothing) {
  // Points SDL at a driver name that does not exist, so FSOUND_Init fails with FMOD_ERR_INIT.
  DisableAudioDevices();
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);

  EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
  EXPECT_EQ(FMUSIC_LoadSong("music/tone.xm"), nullptr);
  EXPECT_EQ(FSOUND_Stream_Open("sound/tone.wav", 0, 0, 0), nullptr);
  // An empty list means each load was refused before any file was opened.
  EXPECT_TRUE(g_opened.empty()) << "no file is read without a device";

  EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, nullptr, nullptr, true), -1);
  EXPECT_FALSE(FSOUND_SetVolume(0, 255));
  EXPECT_FALSE(FSOUND_SetPaused(0, false));
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0);
  EXPECT_FALSE(FMUSIC_PlaySong(nullptr));
  EXPECT_FALSE(FMUSIC_SetMasterVolume(nullptr, 10));
  EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1);
  FSOUND_Sample_Free(nullptr);
  // Closing a layer that never opened leaves the error at uninitialized.
  FSOUND_Close();
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
}

TEST_F(PlatformSound, InitTwiceIsRefusedAndCloseAllowsAnother) {
  // Constructed before the first FSOUND_Init so that SDL opens the disk driver rather than a real
  // device.
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
  FSOUND_Close();
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  EXPECT_NE(FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0), nullptr);
  EXPECT_GE(FSOUND_GetVersion(), 3.70f);
}

TEST(PlatformSoundVolume, MixerVolumeKeepsBothEndsAndEveryAudibleVolume) {
  const struct {
    int volume, mixer;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {25, 13}, {127, 64}, {128, 64}, {254, 127}, {255, 128}, {300, 128}};
  for (const auto& c : cases) EXPECT_EQ(QMSoundMixerVolume(c.volume), c.mixer) << "volume " << c.volume;
  // Every volume from 1 up must be at least 1 and never below the one before, so no audible
  // setting becomes silent.
  for (int v = 1; v <= 255; ++v) {
    EXPECT_GE(QMSoundMixerVolume(v), QMSoundMixerVolume(v - 1)) << v;
    EXPECT_GE(QMSoundMixerVolume(v), 1) << v;
  }
}

TEST_F(PlatformSound, EveryFileIsReadThroughTheCallbacksWhileTheyAreSet) {
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  // A file on disk is invisible while the callbacks serve the files.
  const std::string onDisk = "z7-platform-sound-on-disk.wav";
  // This file exists on disk but not in g_files. The load fails as not found, yet MemOpen still
  // records the name, which is why it heads g_opened.
  ASSERT_TRUE(WriteBytes(onDisk, MakeToneWav(50)));
  EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, onDisk.c_str(), kEffectMode, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_NOTFOUND);

  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(FSOUND_Sample_GetMode(sample), kEffectMode);
  EXPECT_NE(FMUSIC_LoadSong("music/tone.xm"), nullptr);
  // The vector comparison also shows that each load opened its file exactly once.
  EXPECT_EQ(g_opened, (std::vector<std::string>{onDisk, "sound/tone.wav", "music/tone.xm"}))
      << "names reach the callbacks unchanged";

  // Callbacks that cannot seek still deliver the whole file.
  FSOUND_File_SetCallbacks(MemOpen, MemClose, MemRead, nullptr, nullptr);
  EXPECT_NE(FMUSIC_LoadSong("music/tone.xm"), nullptr);

  // Clearing them goes back to the disk.
  FSOUND_File_SetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(FSOUND_Sample_Load(FSOUND_UNMANAGED, onDisk.c_str(), kEffectMode, 0, 0), nullptr);
  // Removed by hand because it was created outside the capture's temporary directory.
  std::remove(onDisk.c_str());
}

TEST_F(PlatformSound, EffectStartsPausedAndSoundsOnceUnpaused) {
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0);
  ASSERT_NE(sample, nullptr);
  const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
  ASSERT_NE(channel, -1);
  EXPECT_TRUE(FSOUND_GetPaused(channel));
  EXPECT_TRUE(FSOUND_IsPlaying(channel));
  EXPECT_EQ(FSOUND_GetVolume(channel), 255);
  EXPECT_TRUE(FSOUND_SetVolume(channel, 255));
  EXPECT_TRUE(FSOUND_SetPaused(channel, false));
  EXPECT_FALSE(FSOUND_GetPaused(channel));
  // Waits until 300 ms of output mixed after the unpause exist. The device is closed before Peak
  // reads the file.
  ASSERT_TRUE(capture.LetPlay(300));
  FSOUND_Close();
  EXPECT_GT(capture.Peak(), kAudiblePeak);
}

TEST_F(PlatformSound, NothingSoundsThatIsPausedMutedOrStopped) {
  const struct {
    const char* what;
    // Each case runs in a lambda. An ASSERT inside one ends only that lambda; the failure is still
    // recorded and the loop goes on.
    std::function<void()> play;
  } cases[] = {
      {"effect never unpaused",
       [] {
         FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0);
         ASSERT_NE(FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, true), -1);
       }},
      {"effect at volume 0",
       [] {
         FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0);
         const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, true);
         FSOUND_SetVolume(channel, 0);
         ASSERT_TRUE(FSOUND_SetPaused(channel, false));
         ASSERT_TRUE(FSOUND_IsPlaying(channel));
       }},
      {"song at volume 0",
       [] {
         FMUSIC_MODULE* song = FMUSIC_LoadSong("music/tone.xm");
         FMUSIC_SetMasterVolume(song, 0);
         ASSERT_TRUE(FMUSIC_PlaySong(song));
         ASSERT_TRUE(FMUSIC_IsPlaying(song));
       }},
      {"song stopped at once",
       [] {
         FMUSIC_MODULE* song = FMUSIC_LoadSong("music/tone.xm");
         FMUSIC_SetMasterVolume(song, 0);
         FMUSIC_PlaySong(song);
         FMUSIC_StopSong(song);
         // The volume is raised after the stop, so silence proves the song is stopped, not just
         // muted.
         FMUSIC_SetMasterVolume(song, 255);
         ASSERT_FALSE(FMUSIC_IsPlaying(song));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The suffix gives each case its own capture file; spaces in it become underscores. The layer
    // is opened and closed again per case.
    DiskAudioCapture capture(c.what);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    c.play();
    ASSERT_TRUE(capture.LetPlay(300));
    FSOUND_Close();
    // Written output above zero shows the device ran, so a peak of 0 means silence rather than no
    // output.
    EXPECT_GT(capture.WrittenMs(), 0);
    EXPECT_EQ(capture.Peak(), 0);
  }
}

TEST_F(PlatformSound, ChannelHandlesNameOnePlayAndRunOut) {
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/tone.wav", kEffectMode, 0, 0);
  ASSERT_NE(sample, nullptr);

  // Both plays use channel 0. The second takes it over, so the first handle no longer names a play
  // while the second does.
  const int first = FSOUND_PlaySoundEx(0, sample, nullptr, true);
  const int second = FSOUND_PlaySoundEx(0, sample, nullptr, true);
  ASSERT_NE(first, -1);
  ASSERT_NE(second, -1);
  EXPECT_NE(first, second);
  EXPECT_FALSE(FSOUND_SetVolume(first, 10)) << "the channel was taken by a later play";
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
  EXPECT_TRUE(FSOUND_SetVolume(second, 10));
  EXPECT_EQ(FSOUND_GetVolume(second), 10);
  // What a channel plays, asked by number or by handle, and the file it came from.
  EXPECT_EQ(FSOUND_GetCurrentSample(0), sample);
  EXPECT_EQ(FSOUND_GetCurrentSample(second), sample);
  EXPECT_EQ(FSOUND_GetCurrentSample(1), nullptr) << "an idle channel";
  EXPECT_STREQ(FSOUND_Sample_GetName(sample), "sound/tone.wav");

  // The free channel is never one already holding a sound, paused or not.
  for (int i = 1; i < 32; ++i) ASSERT_NE(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true), -1) << i;
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 32);
  EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true), -1);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_CHANNEL_ALLOC);
  EXPECT_EQ(FSOUND_PlaySoundEx(32, sample, nullptr, true), -1);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);

  // Freeing the sample ends its plays and retires its handle.
  FSOUND_Sample_Free(sample);
  EXPECT_EQ(FSOUND_GetChannelsPlaying(), 0);
  EXPECT_FALSE(FSOUND_IsPlaying(second));
  EXPECT_EQ(FSOUND_GetCurrentSample(0), nullptr);
  EXPECT_EQ(FSOUND_Sample_GetName(sample), nullptr);
  EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, false), -1);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
}

TEST_F(PlatformSound, SongIsAudibleAndItsVolumeChangesAtOnce) {
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FMUSIC_MODULE* song = FMUSIC_LoadSong("music/tone.xm");
  ASSERT_NE(song, nullptr);
  EXPECT_TRUE(FMUSIC_SetLooping(song, true));
  EXPECT_TRUE(FMUSIC_PlaySong(song));
  EXPECT_TRUE(FMUSIC_SetMasterVolume(song, 255));
  EXPECT_TRUE(FMUSIC_IsPlaying(song));
  ASSERT_TRUE(capture.LetPlay(300));
  // The change time is taken before muting, so any output after mutedAt plus kMixLatencyMs must be
  // silent.
  const int mutedAt = capture.NowMs();
  EXPECT_TRUE(FMUSIC_SetMasterVolume(song, 0));
  EXPECT_EQ(FMUSIC_GetMasterVolume(song), 0);
  // Waits past mutedAt + kMixLatencyMs so that SoundThenSilence has output after the change to
  // check.
  ASSERT_TRUE(capture.LetPlay(kMixLatencyMs + 200));
  FSOUND_Close();
  EXPECT_TRUE(capture.SoundThenSilence(mutedAt));
}

TEST_F(PlatformSound, StreamPlaysOnItsOwnChannelHandle) {
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FSOUND_STREAM* stream = FSOUND_Stream_Open("sound/tone.wav", FSOUND_LOOP_NORMAL, 0, 0);
  ASSERT_NE(stream, nullptr);
  const int first = FSOUND_Stream_Play(0, stream);
  const int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, true);
  ASSERT_NE(first, -1);
  ASSERT_NE(channel, -1);
  // Playing a stream again replaces its earlier play, so the handle from Stream_Play no longer
  // plays.
  EXPECT_FALSE(FSOUND_IsPlaying(first)) << "replaced by the second play";
  EXPECT_TRUE(FSOUND_GetPaused(channel));
  EXPECT_TRUE(FSOUND_SetVolume(channel, 255));
  EXPECT_TRUE(FSOUND_SetPaused(channel, false));
  EXPECT_TRUE(FSOUND_IsPlaying(channel));
  ASSERT_TRUE(capture.LetPlay(300));
  const int mutedAt = capture.NowMs();
  EXPECT_TRUE(FSOUND_SetVolume(channel, 0));
  ASSERT_TRUE(capture.LetPlay(kMixLatencyMs + 200));
  EXPECT_TRUE(FSOUND_Stream_Stop(stream));
  EXPECT_FALSE(FSOUND_IsPlaying(channel));
  EXPECT_TRUE(FSOUND_Stream_Close(stream));
  // The channel handle stops working once its stream is closed.
  EXPECT_FALSE(FSOUND_SetVolume(channel, 255)) << "closed with its stream";
  FSOUND_Close();
  EXPECT_TRUE(capture.SoundThenSilence(mutedAt));
}

TEST_F(PlatformSound, OnlyOneMusicItemPlaysAtATime) {
  DiskAudioCapture capture;
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  // Two songs and a stream share one music slot: each new play stops whatever item held it.
  FMUSIC_MODULE* song = FMUSIC_LoadSong("music/tone.xm");
  FMUSIC_MODULE* other = FMUSIC_LoadSong("music/tone.xm");
  FSOUND_STREAM* stream = FSOUND_Stream_Open("sound/tone.wav", 0, 0, 0);
  ASSERT_TRUE(song && other && stream);
  FMUSIC_PlaySong(song);
  FMUSIC_PlaySong(other);
  EXPECT_FALSE(FMUSIC_IsPlaying(song));
  EXPECT_TRUE(FMUSIC_IsPlaying(other));
  const int channel = FSOUND_Stream_Play(0, stream);
  EXPECT_FALSE(FMUSIC_IsPlaying(other));
  EXPECT_TRUE(FSOUND_IsPlaying(channel));
  // Stopping or freeing an item that is not playing leaves the player alone.
  FMUSIC_StopSong(song);
  EXPECT_TRUE(FMUSIC_FreeSong(other));
  EXPECT_TRUE(FSOUND_IsPlaying(channel));
  EXPECT_FALSE(FMUSIC_PlaySong(other)) << "freed";
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
}

TEST_F(PlatformSound, DamagedFilesFailCleanlyOrPlay) {
  // No capture is made, since the output is not measured. The dummy driver only needs the device
  // to open.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/missing.wav", kEffectMode, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_NOTFOUND);
  g_files["empty"] = Bytes{};
  EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, "empty", kEffectMode, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
  EXPECT_EQ(FMUSIC_LoadSong("empty"), nullptr);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);

  // Every cut of both fixtures, and noise: whatever loads must also play.
  std::vector<Bytes> damaged;
  for (const Bytes& whole : {MakeToneWav(100), MakeToneXm()}) {
    // Cuts every 7 bytes through the headers, then every 53: 1, 8, …, 393, 400, 453, 506 and so
    // on, up to just short of the whole file.
    for (size_t cut = 1; cut < whole.size(); cut += cut < 400 ? 7 : 53) {
      damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(cut));
    }
  }
  Bytes noise(2000);
  // A fixed seed makes the noise, and so each failing file index, the same on every run.
  std::srand(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(std::rand());
  damaged.push_back(noise);
  Bytes xmHeaderOnly = MakeToneXm();
  // Offset 70 = 17 + 20 + 1 + 20 + 2 + 4 + 2 + 2 + 2 is the low byte of the module's pattern
  // count.
  xmHeaderOnly[70] = 0xFF;  // claims 255 patterns that are not there
  damaged.push_back(xmHeaderOnly);

  // Each file is tried as a sample, a song and a stream. Whatever loads is played briefly; a
  // sample or song that fails to load must report FMOD_ERR_FILE_FORMAT. A stream that fails is not
  // checked.
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE("damaged file " + std::to_string(i) + ", " + std::to_string(damaged[i].size()) + " bytes");
    g_files["damaged"] = damaged[i];
    if (FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_UNMANAGED, "damaged", kEffectMode, 0, 0)) {
      FSOUND_SetPaused(FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, true), false);
    } else {
      EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    }
    if (FMUSIC_MODULE* song = FMUSIC_LoadSong("damaged")) {
      FMUSIC_PlaySong(song);
      WaitMs(5);
      FMUSIC_FreeSong(song);
    } else {
      EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    }
    if (FSOUND_STREAM* stream = FSOUND_Stream_Open("damaged", 0, 0, 0)) {
      FSOUND_Stream_Play(0, stream);
      WaitMs(5);
      FSOUND_Stream_Close(stream);
    }
  }
  // Gives the last damaged items 50 ms of playback before TearDown closes the layer.
  WaitMs(50);
}
