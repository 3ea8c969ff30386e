/*
 * Loads the game's effect files into a sound system as one sample list. Effects are then played by
 * index, and volume changes are forwarded to that system.
 */
#include "game/LinesSoundEffects.h"

#include "engine/sound/QMSoundSystem.h"
#include "engine/sound/QMSoundVolume.h"

const char* const CLinesSoundEffects::kEffectFiles[kEffectCount] = {
    "sound/qmbrickdown.wav",  "sound/qmbrickrotate.wav", "sound/qmgameover.wav",   "sound/qmhover.wav",
    "sound/qmkey.wav",        "sound/qmbrickline.wav",   "sound/qmbrickline2.wav", "sound/qmbrickline3.wav",
    "sound/qmbrickline4.wav", "sound/qmstage.wav",       "sound/qmwon.wav",
};

CLinesSoundEffects* CLinesSoundEffects::GetInstance() {
  static CLinesSoundEffects* instance = new CLinesSoundEffects();
  return instance;
}

CLinesSoundEffects::CLinesSoundEffects() = default;

CLinesSoundEffects::~CLinesSoundEffects() = default;

QMRESULT CLinesSoundEffects::Attach(CQMSoundSystem* system) {
  if (loaded_) return QM_E_ALREADY;
  if (system) {
    CQMString names[kEffectCount];
    for (int i = 0; i < kEffectCount; ++i) names[i] = kEffectFiles[i];
    // A failed load leaves loaded_ false, yet the system is kept and QM_OK is still returned. Play
    // then stays silent, and a later Attach may try to load again.
    loaded_ = system->LoadSamples(names, kEffectCount) == QM_OK;
  }
  system_ = system;
  return QM_OK;
}

void CLinesSoundEffects::Detach() {
  loaded_ = false;
  // Frees the samples before dropping the system pointer; clearing loaded_ lets a later Attach
  // load afresh.
  if (system_) system_->FreeSamples();
  system_ = nullptr;
}

void CLinesSoundEffects::Play(int index) {
  if (loaded_ && system_) system_->PlaySample(index);
}

void CLinesSoundEffects::SetVolume(float volume) {
  if (system_) system_->SetSoundVolume(QMSoundVolumeFromFloat(volume));
}

float CLinesSoundEffects::GetVolume() const {
  // Without a system, the getters convert a volume of 0.
  return QMSoundVolumeToFloat(system_ ? system_->GetSoundVolume() : 0);
}

unsigned CLinesSoundEffects::GetVolumeSteps(unsigned n) const {
  return QMSoundVolumeSteps(system_ ? system_->GetSoundVolume() : 0, n);
}
