// Sound files made by code for the sound tests, and a reader of the disk
// audio driver's output.
#pragma once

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
  // Milliseconds of output written.
  int WrittenMs() const;

private:
  Bytes Read() const;
  std::string path_;
};

// Makes every SDL audio device fail to open, as on a machine without sound.
void DisableAudioDevices();
