// CLinesSoundEffects: the game's eleven sound effects, loaded into the sound
// system as one list and played by number. One process-wide instance, made on
// first use by GetInstance and never destroyed.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"

class CQMSoundSystem;

class CLinesSoundEffects {
public:
  static constexpr int kEffectCount = 11;
  // The effect files, by the number the game plays them by.
  static const char* const kEffectFiles[kEffectCount];

  static CLinesSoundEffects* GetInstance();

  CLinesSoundEffects();
  virtual ~CLinesSoundEffects();
  CLinesSoundEffects(const CLinesSoundEffects&) = delete;
  CLinesSoundEffects& operator=(const CLinesSoundEffects&) = delete;

  // Loads the effects into system and keeps it (also when loading fails, so
  // the volume still works). 0x80040604 when the effects are already loaded.
  QMRESULT Attach(CQMSoundSystem* system);
  // Frees the effects and lets go of the system.
  void Detach();
  // Plays effect index when the effects are loaded.
  void Play(int index);

  // The sound system's effect volume on a 0..1 scale.
  void SetVolume(float volume);
  float GetVolume() const;
  // The volume in n whole steps, as the options file keeps it.
  unsigned GetVolumeSteps(unsigned n) const;

  bool IsLoaded() const { return loaded_; }
  CQMSoundSystem* GetSoundSystem() const { return system_; }

private:
  CQMSoundSystem* system_ = nullptr;  // not owned
  bool loaded_ = false;
  std::int32_t level_ = 1000;  // kept as set; nothing reads it
};
