// CQMSoundSystem: sound effects and music over the FSOUND_/FMUSIC_ layer,
// with every file read through the resource drive.
//
// The application publishes its drive (PublishDrive) before Init; from then on
// the sound layer opens "sound/qmkey.wav" and the like through that drive and
// its chain of packs, never from disk. The layer calls the drive only from
// inside the load calls made here, on the caller's thread.
//
// Up to 50 effects are loaded into a table and played by index, each on its
// own channel at the sound volume in force when it starts. At most one music
// item (a module song or a stream) exists; the music volume applies to it at
// once. Volumes are 0..255. Before a successful Init every operation does
// nothing; a failed Init leaves the game silent, never broken.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"

class IQMIODrive;
struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FMUSIC_MODULE;

enum EQMSoundMusicKind {
  QMSOUND_MUSIC_STREAM = 0,
  QMSOUND_MUSIC_SONG = 1,
};

class CQMSoundSystem {
public:
  static constexpr std::uint32_t kSampleCapacity = 50;
  static constexpr float kRequiredVersion = 3.70f;

  // The process-wide drive the file callbacks read from; null: no file opens.
  static void PublishDrive(IQMIODrive* drive);
  static IQMIODrive* GetPublishedDrive();

  CQMSoundSystem();
  // Shuts down when still initialised.
  ~CQMSoundSystem();
  CQMSoundSystem(const CQMSoundSystem&) = delete;
  CQMSoundSystem& operator=(const CQMSoundSystem&) = delete;

  // Opens the output (44.1 kHz, 32 channels), routes file reading through the
  // drive and loads "sound/qmdummy.wav" twice as a probe. 0 when ready (also
  // when already initialised), else 0x80004005 with nothing left open.
  QMRESULT Init();
  void Shutdown();

  // Loads names[0..count) into table entries 0..; names past the capacity are
  // skipped. 0x80004005 when not initialised, already loaded, or at the first
  // file that fails (logged; the entries before it stay loaded).
  QMRESULT LoadSamples(const CQMString* names, int count);
  void FreeSamples();
  // Starts a loaded effect at the current sound volume; anything else is ignored.
  void PlaySample(int index);

  // Replaces the current music by name, kind EQMSoundMusicKind. A file that
  // is missing or damaged leaves no music at all.
  void PlayMusic(const CQMString& name, bool loop, int kind);
  // Stops the music; it stays loaded.
  void StopMusic();

  // Both clamp to 0..255. The sound volume applies to effects started later,
  // the music volume to the current music at once.
  int SetSoundVolume(int volume);
  void SetMusicVolume(int volume);
  int GetSoundVolume() const { return soundVolume_; }
  int GetMusicVolume() const { return musicVolume_; }

  bool IsInitialised() const { return initialised_; }
  bool AreSamplesLoaded() const { return samplesLoaded_; }
  bool IsMusicPlaying() const;

  // The sound layer's text for one of its error codes.
  static const char* GetErrorText(int errorCode);

private:
  void LogLoadError() const;

  bool initialised_ = false;
  FSOUND_SAMPLE* probeSamples_[2] = {nullptr, nullptr};
  FSOUND_STREAM* stream_ = nullptr;
  FMUSIC_MODULE* song_ = nullptr;
  std::int32_t soundVolume_ = 255;
  std::int32_t streamChannel_ = -1;
  std::int32_t musicVolume_ = 255;
  FSOUND_SAMPLE* samples_[kSampleCapacity] = {};
  std::uint32_t capacity_ = kSampleCapacity;
  bool samplesLoaded_ = false;
};
