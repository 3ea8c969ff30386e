// CLinesMusicPlayer: the game's fourteen music tracks, played by number
// through the sound system. One process-wide instance, made on first use by
// GetInstance and never destroyed.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"

class CQMSoundSystem;

class CLinesMusicPlayer {
public:
  static constexpr int kTrackCount = 14;
  struct STrack {
    const char* file;
    int kind;  // EQMSoundMusicKind
  };
  static const STrack kTracks[kTrackCount];

  static CLinesMusicPlayer* GetInstance();

  CLinesMusicPlayer();
  virtual ~CLinesMusicPlayer();
  CLinesMusicPlayer(const CLinesMusicPlayer&) = delete;
  CLinesMusicPlayer& operator=(const CLinesMusicPlayer&) = delete;

  // 0x80040604 when already attached. A null system attaches nothing.
  QMRESULT Attach(CQMSoundSystem* system);
  // Stops the music and lets go of the system.
  void Detach();
  // Replaces the current music by track 0..13; other numbers are ignored. A
  // track whose file is missing leaves no music playing.
  void Play(int track, bool loop);

  // The sound system's music volume on a 0..1 scale.
  void SetVolume(float volume);
  float GetVolume() const;
  unsigned GetVolumeSteps(unsigned n) const;

  bool IsAttached() const { return attached_; }
  // The track last played, or -1.
  int GetCurrentTrack() const { return currentTrack_; }

private:
  CQMSoundSystem* system_ = nullptr;  // not owned
  bool attached_ = false;
  std::int32_t currentTrack_ = -1;
};
