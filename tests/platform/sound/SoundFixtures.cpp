/*
 * Builds test sound files byte by byte, appending little-endian fields to a vector, and measures
 * mixer output that SDL's disk driver writes to a temporary file. DiskAudioCapture sets the driver
 * through environment variables at construction, so the sound layer must be initialised after it.
 * The capture's clock also starts then. File sizes convert to milliseconds at 44100 four-byte
 * frames per second: LetPlay waits on that size, and Peak scans the 16-bit samples inside a
 * millisecond window.
 */
#include "tests/platform/sound/SoundFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Writes exactly width bytes: text cut to width, or padded with zeros. "square" at width 22
// becomes 6 letters and 16 zeros.
void Put(Bytes& b, const char* text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) b.push_back(i < std::char_traits<char>::length(text) ? text[i] : 0);
}
void Put8(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v));
}
// Low byte first: 0x0104 is written as 04 01.
void Put16(Bytes& b, int v) {
  Put8(b, v & 0xFF);
  Put8(b, (v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, static_cast<int>(v & 0xFFFF));
  Put16(b, static_cast<int>(v >> 16));
}
void Zeros(Bytes& b, std::size_t n) {
  b.insert(b.end(), n, 0);
}

}  // namespace

// The RIFF size of 36 + data covers "WAVE" (4), the fmt chunk (8 + 16) and the data chunk header
// (8). For example, 100 ms at 22050 Hz gives 2205 frames, 4410 data bytes and a 4454-byte file.
Bytes MakeToneWav(int milliseconds, int frequency, int sampleRate, int amplitude) {
  const int frames = sampleRate * milliseconds / 1000;
  Bytes b;
  Put(b, "RIFF", 4);
  Put32(b, 36 + frames * 2);
  Put(b, "WAVE", 4);
  Put(b, "fmt ", 4);
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, sampleRate);
  Put32(b, sampleRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  Put(b, "data", 4);
  Put32(b, frames * 2);
  for (int i = 0; i < frames; ++i) {
    // Negative values go out in two's complement through the masks in Put16: -1 is written as FF
    // FF.
    Put16(b, static_cast<int>(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate))));
  }
  return b;
}

Bytes MakeToneXm() {
  constexpr int kRows = 16;
  constexpr int kSampleLength = 64;
  Bytes b;
  Put(b, "Extended Module: ", 17);
  Put(b, "z7 test tone", 20);
  Put8(b, 0x1A);
  Put(b, "z7 tests", 20);
  Put16(b, 0x0104);
  // 276 = this 4-byte field + eight 16-bit fields + the 256-byte order table.
  Put32(b, 276);  // header size, counted from this field
  Put16(b, 1);    // song length (orders)
  Put16(b, 0);    // restart position
  Put16(b, 2);    // channels
  Put16(b, 1);    // patterns
  Put16(b, 1);    // instruments
  Put16(b, 1);    // linear frequency table
  Put16(b, 6);    // ticks per row
  Put16(b, 125);  // BPM
  Zeros(b, 256);  // order table: pattern 0

  Bytes rows;
  // Row 0 is 6 bytes, and rows 1 to 15 are two 0x80 bytes each, so the pattern data totals 6 + 30
  // = 36 bytes.
  Put8(rows, 49);  // C-4, unpacked: note, instrument, volume, effect, parameter
  Put8(rows, 1);
  Put8(rows, 0);
  Put8(rows, 0);
  Put8(rows, 0);
  Put8(rows, 0x80);  // second channel empty
  for (int r = 1; r < kRows; ++r) {
    Put8(rows, 0x80);
    Put8(rows, 0x80);
  }
  // Pattern header length 9 = 4 + 1 + 2 + 2, then packing type, row count and packed data size.
  Put32(b, 9);
  Put8(b, 0);
  Put16(b, kRows);
  Put16(b, static_cast<int>(rows.size()));
  b.insert(b.end(), rows.begin(), rows.end());

  // 263 = 4 + 22 + 1 + 2 + 4 + 96 + 96 + 14 + 2 + 22, matching the fields written up to the sample
  // header.
  Put32(b, 263);  // instrument header size
  Put(b, "square", 22);
  Put8(b, 0);
  Put16(b, 1);   // samples
  Put32(b, 40);  // sample header size
  Zeros(b, 96);  // every note plays sample 0
  // Volume and panning envelope points, 48 bytes each, left zero.
  Zeros(b, 48 + 48);
  Zeros(b, 14);  // no envelopes, no vibrato
  Put16(b, 0);   // fadeout
  Zeros(b, 22);

  // These fields and the 22-byte name total the 40-byte sample header declared above.
  Put32(b, kSampleLength);
  Put32(b, 0);
  Put32(b, kSampleLength);  // loop the whole sample
  Put8(b, 64);              // volume
  Put8(b, 0);               // finetune
  Put8(b, 1);               // forward loop, 8-bit
  Put8(b, 128);             // panning
  Put8(b, 0);               // relative note
  Put8(b, 0);
  Put(b, "square", 22);
  // Square wave, delta-coded as the format stores samples.
  int previous = 0;
  for (int i = 0; i < kSampleLength; ++i) {
    const int value = (i % 32) < 16 ? 100 : -100;
    // Each byte is the change from the previous value. The first is 100, then 0 within a half,
    // then (-100 - 100) & 0xFF = 56 at i = 16 and 200 at i = 32.
    Put8(b, (value - previous) & 0xFF);
    previous = value;
  }
  return b;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

DiskAudioCapture::DiskAudioCapture(const std::string& suffix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name plus suffix. Parameterised names contain '/', which is replaced below so
  // the name fits in one file name.
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "capture";
  name += suffix;
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  // The process id in the name keeps concurrent test runs on separate files.
  path_ = (std::filesystem::temp_directory_path() /
           ("z7-audio-" + std::to_string(getpid()) + "-" + name + ".raw"))
              .string();
  // A leftover file from an earlier run would inflate WrittenMs and Peak.
  std::remove(path_.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
}

DiskAudioCapture::~DiskAudioCapture() {
  std::remove(path_.c_str());
}

Bytes DiskAudioCapture::Read() const {
  std::ifstream in(path_, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int DiskAudioCapture::WrittenMs() const {
  // 176400 bytes per second: for example, 88200 bytes gives 500 ms.
  return static_cast<int>(static_cast<long long>(Read().size()) * 1000 / kBytesPerSecond);
}

bool DiskAudioCapture::LetPlay(int ms) const {
  std::error_code ec;
  // The byte count needed for NowMs() + ms of output. For example, at NowMs 100 with ms 300: 400 *
  // 44100 / 1000 * 4 = 70560 bytes.
  const auto want = static_cast<std::uintmax_t>(NowMs() + ms) * 44100 / 1000 * 4;
  for (int waited = 0; waited < 20000; waited += 10) {
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    // A file_size error, such as the file not yet being created, just means another poll; 2000
    // polls of 10 ms give the 20 s limit.
    if (!ec && size >= want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

::testing::AssertionResult DiskAudioCapture::SoundThenSilence(int changedAt) const {
  // Sound is sought in [0, changedAt) and silence from changedAt + kMixLatencyMs onward. The
  // written check makes sure that second range is not empty, since an empty range would give a
  // peak of 0 vacuously.
  const int before = Peak(0, changedAt);
  const int after = Peak(changedAt + kMixLatencyMs);
  const int written = WrittenMs();
  if (before > kAudiblePeak && after == 0 && written > changedAt + kMixLatencyMs) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "peak " << before << " before the change at " << changedAt
                                       << " ms, peak " << after << " after it; " << written << " ms written";
}

int DiskAudioCapture::Peak(int fromMs, int toMs) const {
  const Bytes raw = Read();
  // Converts ms to a byte offset at a whole stereo frame. For example, 120 ms gives 5292 frames,
  // or 21168 bytes.
  const auto frameAt = [](int ms) { return static_cast<std::size_t>(ms) * 44100 / 1000 * 4; };
  const std::size_t from = frameAt(fromMs);
  const std::size_t to = toMs < 0 ? raw.size() : std::min(raw.size(), frameAt(toMs));
  int peak = 0;
  // Scans both channels' samples. When from is not below to, the loop does not run and the peak is
  // 0.
  for (std::size_t i = from; i + 1 < to; i += 2) {
    // The int16_t cast restores the sign: bytes 18 FC read as 0xFC18, which is -1000.
    const int v = static_cast<std::int16_t>(raw[i] | (raw[i + 1] << 8));
    peak = std::max(peak, std::abs(v));
  }
  return peak;
}

void DisableAudioDevices() {
  setenv("SDL_AUDIODRIVER", "z7-no-such-driver", 1);
}

namespace {
long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Stopwatch::Stopwatch() : startNs_(NowNs()) {}
int Stopwatch::ElapsedMs() const {
  return static_cast<int>((NowNs() - startNs_) / 1000000);
}
void WaitMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
