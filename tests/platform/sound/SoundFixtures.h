// Sound files made by code for the sound tests, and a reader of the disk
// audio driver's output.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A 16-bit mono PCM WAV file holding a sine tone.
Bytes MakeToneWav(int milliseconds, int frequency = 440, int sampleRate = 22050, int amplitude = 12000);

// A two-channel XM module of one 16-row pattern: one looped square-wave note
// struck on the first row (about two seconds at tempo 6, 125 BPM). Larger than
// 512 bytes, the least a module decoder accepts.
Bytes MakeToneXm();

bool WriteBytes(const std::string& path, const Bytes& bytes);

// Milliseconds since construction, on a monotonic clock.
class Stopwatch {
public:
  Stopwatch();
  int ElapsedMs() const;

private:
  long long startNs_;
};
void WaitMs(int ms);

// Loud enough to be the test's sound, not a rounding residue: the tone peaks
// near 12000, the module at several thousand.
constexpr int kAudiblePeak = 1000;
// One mixer buffer and slack: output written this long after a change was
// mixed after it.
constexpr int kMixLatencyMs = 120;

// Sends the mixer's output to a file through SDL's disk audio driver; the file
// is named after the running test and removed again at destruction. Construct
// before the sound layer opens its device.
class DiskAudioCapture {
public:
  // The device format the sound layer opens: 44.1 kHz, 16-bit, stereo.
  static constexpr int kBytesPerSecond = 44100 * 4;

  // suffix tells apart several captures made by one test.
  explicit DiskAudioCapture(const std::string& suffix = "");
  ~DiskAudioCapture();
  DiskAudioCapture(const DiskAudioCapture&) = delete;
  DiskAudioCapture& operator=(const DiskAudioCapture&) = delete;

  // Largest absolute sample value in [fromMs, toMs) of the written output
  // (toMs < 0: to its end). Read it after the device is closed.
  int Peak(int fromMs = 0, int toMs = -1) const;
  // Milliseconds of output written so far (the driver writes in real time,
  // through a small stdio buffer).
  int WrittenMs() const;
  // Wall-clock milliseconds since construction, the output's time base: the
  // device opens after it, so output at t ms was mixed no earlier than
  // t - one buffer on this clock.
  int NowMs() const { return clock_.ElapsedMs(); }
  // Returns once ms of output have been mixed after this call (at most 20 s).
  // On a busy machine the audio thread lags the wall clock; waiting on the
  // output keeps a test's checks meaningful there.
  bool LetPlay(int ms) const;
  // Output before changedAt (a NowMs value) is audible, and everything
  // mixed after the change is silent.
  ::testing::AssertionResult SoundThenSilence(int changedAt) const;

private:
  Bytes Read() const;
  std::string path_;
  Stopwatch clock_;
};

// Makes every SDL audio device fail to open, as on a machine without sound.
void DisableAudioDevices();
