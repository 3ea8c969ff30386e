/*
 * Maps the game's track numbers to music files. It forwards play and volume requests to an
 * attached sound system and remembers the last track asked for.
 */
#include "game/LinesMusicPlayer.h"

#include "engine/sound/QMSoundSystem.h"
#include "engine/sound/QMSoundVolume.h"

// Several numbers share a file: 0, 12 and 13 are the menu song, and 9 and 10 both play stage9.xm.
const CLinesMusicPlayer::STrack CLinesMusicPlayer::kTracks[kTrackCount] = {
    {"music/menu.xm", QMSOUND_MUSIC_SONG},   {"music/stage1.xm", QMSOUND_MUSIC_SONG},
    {"music/stage2.xm", QMSOUND_MUSIC_SONG}, {"music/stage3.xm", QMSOUND_MUSIC_SONG},
    {"music/stage4.xm", QMSOUND_MUSIC_SONG}, {"music/stage5.xm", QMSOUND_MUSIC_SONG},
    {"music/stage6.xm", QMSOUND_MUSIC_SONG}, {"music/stage7.xm", QMSOUND_MUSIC_SONG},
    {"music/stage8.xm", QMSOUND_MUSIC_SONG}, {"music/stage9.xm", QMSOUND_MUSIC_SONG},
    {"music/stage9.xm", QMSOUND_MUSIC_SONG}, {"music/intro.xm", QMSOUND_MUSIC_SONG},
    {"music/menu.xm", QMSOUND_MUSIC_SONG},   {"music/menu.xm", QMSOUND_MUSIC_SONG},
};

CLinesMusicPlayer* CLinesMusicPlayer::GetInstance() {
  static CLinesMusicPlayer* instance = new CLinesMusicPlayer();
  return instance;
}

CLinesMusicPlayer::CLinesMusicPlayer() = default;

CLinesMusicPlayer::~CLinesMusicPlayer() = default;

QMRESULT CLinesMusicPlayer::Attach(CQMSoundSystem* system) {
  if (attached_) return QM_E_ALREADY;
  // A null system leaves the player unattached, so a later Attach can still succeed. Only a
  // successful attach makes further calls return QM_E_ALREADY.
  if (system) attached_ = true;
  system_ = system;
  return QM_OK;
}

void CLinesMusicPlayer::Detach() {
  attached_ = false;
  if (system_) system_->StopMusic();
  system_ = nullptr;
  currentTrack_ = -1;
}

void CLinesMusicPlayer::Play(int track, bool loop) {
  if (!attached_ || !system_ || track < 0 || track >= kTrackCount) return;
  system_->PlayMusic(kTracks[track].file, loop, kTracks[track].kind);
  // The track is recorded whether or not its file played.
  currentTrack_ = track;
}

void CLinesMusicPlayer::SetVolume(float volume) {
  // Volume calls need only a system, not the attached flag; without a system, the getters convert
  // a volume of 0.
  if (system_) system_->SetMusicVolume(QMSoundVolumeFromFloat(volume));
}

float CLinesMusicPlayer::GetVolume() const {
  return QMSoundVolumeToFloat(system_ ? system_->GetMusicVolume() : 0);
}

unsigned CLinesMusicPlayer::GetVolumeSteps(unsigned n) const {
  return QMSoundVolumeSteps(system_ ? system_->GetMusicVolume() : 0, n);
}
