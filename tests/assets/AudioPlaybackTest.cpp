// The generated sounds and music, found the way the game finds them (the
// folder drive on QMResources with the sub-drives of ini/subdrives.ini behind
// it) and played through the sound stand-in on SDL's disk audio driver, which
// renders as fast as it can. The mixed output is captured and measured.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/drive/QMFolderDrive.h"
#include "engine/frame/QMSubDriveLoader.h"
#include "platform/sound/QMPlatformSound.h"

namespace {

// Output sample rate, used both to open the sound system and to turn seconds into sample counts in
// Capture and the module test's windows.
constexpr int kRate = 44100;

// Drive the five file callbacks read through; it is set in SetUpTestSuite only after the sub-drive
// is attached and cleared in TearDownTestSuite, so the callbacks work only between the two.
IQMIODrive* g_drive = nullptr;

// Splits the requested name at its last backslash, or failing that its last slash, into folder and
// file for the drive: "sound/qmkey.wav" gives folder "sound/" and file "qmkey.wav", and a name
// with no separator gives an empty folder. Returns nullptr when the drive cannot open it.
void* OpenFile(const char* name) {
  const std::string full(name);
  std::size_t cut = full.find_last_of('\\');
  if (cut == std::string::npos) cut = full.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "" : full.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? full : full.substr(cut + 1);
  SQMIOHandle* handle = nullptr;
  if (g_drive->Open(&handle, CQMIOPath(folder.c_str()), CQMString(file.c_str()), true) != QMIO_OK) {
    return nullptr;
  }
  return handle;
}

void CloseFile(void* handle) {
  auto* h = static_cast<SQMIOHandle*>(handle);
  g_drive->Close(&h);
}

// Returns the number of bytes actually read, or 0 on any drive error, so an error reads the same
// as end of file.
int ReadFile(void* buffer, int size, void* handle) {
  auto* h = static_cast<SQMIOHandle*>(handle);
  std::uint32_t got = 0;
  return g_drive->Read(&h, buffer, static_cast<std::uint32_t>(size), got) == QMIO_OK ? static_cast<int>(got) : 0;
}

// Mode 0 maps to start and 1 to current; every other value is taken as end. Returns 0 on success
// and -1 on failure.
int SeekFile(void* handle, int pos, signed char mode) {
  auto* h = static_cast<SQMIOHandle*>(handle);
  const std::uint32_t origin = mode == 0 ? QMIO_SEEK_START : mode == 1 ? QMIO_SEEK_CURRENT : QMIO_SEEK_END;
  return g_drive->Seek(&h, pos, origin) == QMIO_OK ? 0 : -1;
}

// A failed Tell returns 0, the same as position zero.
int TellFile(void* handle) {
  auto* h = static_cast<SQMIOHandle*>(handle);
  std::uint32_t pos = 0;
  return g_drive->Tell(&h, pos) == QMIO_OK ? static_cast<int>(pos) : 0;
}

// The mixer's output, stereo 16-bit, from the moment Reset is called.
struct Capture {
  // Guards samples and wanted, since Hook runs from the mixer's post-mix callback on the audio
  // thread while the test thread calls Reset, Full and Take.
  std::mutex lock;
  std::vector<Sint16> samples;
  // Number of Sint16 values to keep: frames times two channels.
  std::size_t wanted = 0;

  void Reset(double seconds) {
    std::lock_guard<std::mutex> guard(lock);
    samples.clear();
    // For example, 5.0 seconds gives 220500 frames, so 441000 values.
    wanted = static_cast<std::size_t>(seconds * kRate) * 2;
  }
  bool Full() {
    std::lock_guard<std::mutex> guard(lock);
    return samples.size() >= wanted;
  }
  // A copy, so no lock is held while the caller goes on calling the mixer.
  std::vector<Sint16> Take() {
    std::lock_guard<std::mutex> guard(lock);
    return samples;
  }
  static void Hook(void* self, Uint8* stream, int len) {
    auto* c = static_cast<Capture*>(self);
    std::lock_guard<std::mutex> guard(c->lock);
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    // len counts bytes, so a buffer holds len / 2 values. Whole buffers are appended while the
    // vector is below wanted, so it can end up one buffer past it; after that, nothing more is
    // kept.
    if (c->samples.size() < c->wanted) c->samples.insert(c->samples.end(), s, s + len / 2);
  }
};

struct Level {
  double rms = 0.0;
  int peak = 0;
};

// Only values in [from, to) that exist in the vector are read. rms is normalised so full scale
// 32768 is 1.0, and peak is the largest absolute value. The divisor is to - from rather than the
// count actually read, and an empty range gives rms 0.
Level Measure(const std::vector<Sint16>& s, std::size_t from, std::size_t to) {
  Level level;
  double sum = 0.0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) {
    sum += double(s[i]) * s[i];
    level.peak = std::max(level.peak, std::abs(int(s[i])));
  }
  level.rms = to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0.0;
  return level;
}

class AudioPlayback : public ::testing::Test {
protected:
  // The order matters. The working folder is set first so the relative "QMResources\\" mount
  // resolves. The audio variables are set before FSOUND_Init opens the audio device. The sub-drive
  // is attached before g_drive is published and the file callbacks are installed. The capture hook
  // goes in last.
  static void SetUpTestSuite() {
    ASSERT_EQ(chdir(Z7_BIN_DIR), 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    drive_ = new CQMFolderDrive();
    ASSERT_EQ(drive_->Mount("QMResources\\"), QMIO_OK);
    // The first pack that mounts becomes sub-drive 0; subDrives_ keeps every loaded pack so
    // teardown can release them.
    IQMIODrive* first = QMLoadSubDrives(*drive_, "ini\\", "subdrives.ini", subDrives_);
    ASSERT_NE(first, nullptr) << "subdrives.ini names no pack that mounts";
    drive_->SetSubDrive(first, 0);
    g_drive = drive_;
    ASSERT_TRUE(FSOUND_Init(kRate, 32, 0));
    FSOUND_File_SetCallbacks(OpenFile, CloseFile, ReadFile, SeekFile, TellFile);
    Mix_SetPostMix(Capture::Hook, &capture_);
  }
  // Setup undone in reverse: the hook is removed before the sound system closes, and g_drive is
  // cleared before the drives it points to are freed.
  static void TearDownTestSuite() {
    Mix_SetPostMix(nullptr, nullptr);
    FSOUND_Close();
    g_drive = nullptr;
    QMReleaseSubDrives(subDrives_);
    delete drive_;
  }
  // Polls done every 2 ms until it returns true or the time runs out; it never fails the test
  // itself. With a done that always returns false it is a plain sleep.
  static void Wait(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static CQMFolderDrive* drive_;
  static std::list<IQMIODrive*> subDrives_;
  static Capture capture_;
};

CQMFolderDrive* AudioPlayback::drive_ = nullptr;
std::list<IQMIODrive*> AudioPlayback::subDrives_;
Capture AudioPlayback::capture_;

TEST_F(AudioPlayback, EveryEffectLoadsAndSoundsWithoutClipping) {
  const char* names[] = {"qmbrickdown", "qmbrickrotate", "qmgameover", "qmhover",
                         "qmkey",       "qmbrickline",   "qmbrickline2", "qmbrickline3",
                         "qmbrickline4", "qmstage",      "qmwon"};
  // A separate file loaded first with the same flags, only checked for success and freed before
  // the real effects are tried.
  FSOUND_SAMPLE* probe = FSOUND_Sample_Load(FSOUND_UNMANAGED, "sound/qmdummy.wav", 0x80130, 0, 0);
  EXPECT_NE(probe, nullptr);
  FSOUND_Sample_Free(probe);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string file = std::string("sound/") + name + ".wav";
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_UNMANAGED, file.c_str(), 0x80130, 0, 0);
    ASSERT_NE(sample, nullptr) << FSOUND_GetError();
    // Capture is reset before play starts so the sample's onset is kept; 5 s caps how much is
    // stored.
    capture_.Reset(5.0);
    // The channel starts paused so its volume is set before any of it is mixed.
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
    ASSERT_NE(channel, -1);
    FSOUND_SetVolume(channel, 255);
    FSOUND_SetPaused(channel, false);
    // Up to 20 s for the channel to finish, then a 50 ms sleep so mixer buffers still in flight
    // reach the hook.
    Wait([&] { return !FSOUND_IsPlaying(channel); }, 20.0);
    Wait([&] { return false; }, 0.05);
    const std::vector<Sint16> s = capture_.Take();
    const Level level = Measure(s, 0, s.size());
    // The peak must pass 30% of full scale (9830.4) yet stay below 32767, so an effect that
    // reaches the top positive value fails.
    EXPECT_GT(level.peak, 32768 * 0.3);
    EXPECT_LT(level.peak, 32767);
    FSOUND_Sample_Free(sample);
  }
}

// Each module plays for longer than one pass of its order list: it must sound
// throughout, with no silent stretch (the loop back to the start included).
TEST_F(AudioPlayback, EveryModulePlaysAndLoopsWithoutAGap) {
  const char* names[] = {"menu",   "intro",  "stage1", "stage2", "stage3", "stage4",
                         "stage5", "stage6", "stage7", "stage8", "stage9"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string file = std::string("music/") + name + ".xm";
    FMUSIC_MODULE* song = FMUSIC_LoadSong(file.c_str());
    ASSERT_NE(song, nullptr) << FSOUND_GetError();
    FMUSIC_SetLooping(song, true);
    // 56 s of stereo at 44100 Hz is 4939200 values.
    capture_.Reset(56.0);
    ASSERT_TRUE(FMUSIC_PlaySong(song));
    FMUSIC_SetMasterVolume(song, 255);
    Wait([&] { return capture_.Full(); }, 90.0);
    FMUSIC_StopSong(song);
    const std::vector<Sint16> s = capture_.Take();
    // Fails here, rather than in the measurements, if 90 s passed before the capture filled.
    ASSERT_GE(s.size(), capture_.wanted);
    const Level whole = Measure(s, 0, s.size());
    EXPECT_GT(whole.rms, 0.06) << "too quiet";
    EXPECT_LT(whole.rms, 0.5);
    std::size_t clipped = 0;
    for (Sint16 v : s) clipped += v == 32767 || v == -32768;
    // Fewer than one value in 2000 may sit at either rail, about 2469 for a full 56 s capture.
    EXPECT_LT(clipped, s.size() / 2000) << "clipping";
    // 4410 frames of two values each, 8820 Sint16 in all.
    const std::size_t window = kRate / 10 * 2;   // 100 ms
    double quietest = 1.0;
    // kRate * 2 values is one second of stereo, so the first second is skipped; the windows step
    // whole, and a trailing partial window is not measured.
    for (std::size_t at = kRate * 2; at + window <= s.size(); at += window) {
      quietest = std::min(quietest, Measure(s, at, at + window).rms);
    }
    EXPECT_GT(quietest, 0.004) << "a silent stretch";
    std::printf("%-7s rms %.3f peak %5d quietest 100 ms %.4f\n", name, whole.rms, whole.peak, quietest);
    FMUSIC_FreeSong(song);
  }
}

}  // namespace
