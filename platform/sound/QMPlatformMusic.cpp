// Streams and module songs of the sound stand-in. Both play on the mixer's
// one music player; the state remembers which item is on it.
#include <SDL.h>

#include <new>

#include "platform/sound/QMPlatformSoundState.h"

namespace {

// Reads the file whole and opens it as music of the given type (MUS_NONE: any
// the mixer recognises). The bytes stay with the item, the mixer reads them
// while playing.
bool LoadMusic(const char* name, Mix_MusicType type, QMMusicItem& item) {
  std::size_t size = 0;
  void* bytes = QMSoundReadWhole(name, &size);
  if (!bytes) return false;
  Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), type, 1);
  if (!music) {
    SDL_free(bytes);
    QMSoundSetError(FMOD_ERR_FILE_FORMAT);
    return false;
  }
  item.music = music;
  item.bytes = bytes;
  return true;
}

bool Uninitialised() {
  if (QMSound().open) return false;
  QMSoundSetError(FMOD_ERR_UNINITIALIZED);
  return true;
}

// A new stream or song, registered so later calls recognise it.
template <typename T>
T* LoadItem(const char* name, Mix_MusicType type, std::unordered_set<T*>& registry) {
  if (Uninitialised()) return nullptr;
  T* item = new (std::nothrow) T{};
  if (!item) return QMSoundSetError(FMOD_ERR_MEMORY), nullptr;
  if (!LoadMusic(name, type, item->item)) {
    delete item;
    return nullptr;
  }
  registry.insert(item);
  QMSoundSetError(FMOD_ERR_NONE);
  return item;
}

template <typename T>
bool Known(const std::unordered_set<T*>& set, T* item) {
  if (set.count(item)) return true;
  QMSoundSetError(FMOD_ERR_INVALID_PARAM);
  return false;
}

// Gives the music channel to the stream under a new serial, so handles from
// an earlier play of any stream are refused.
int ClaimMusicChannel(FSOUND_STREAM* stream) {
  QMSoundState& s = QMSound();
  const int index = static_cast<int>(s.channels.size()) - 1;
  QMChannelSlot& slot = s.channels[index];
  slot.serial = QMSoundNextSerial(slot.serial);
  s.channelStream = stream;
  return QMSoundMakeHandle(index, slot.serial);
}

}  // namespace

void QMSoundFreeMusic(QMMusicItem& item) {
  QMSoundStopMusic(item);
  if (item.music) Mix_FreeMusic(item.music);
  SDL_free(item.bytes);
  item.music = nullptr;
  item.bytes = nullptr;
}

void QMSoundStopMusic(const QMMusicItem& item) {
  QMSoundState& s = QMSound();
  if (s.current != &item) return;
  Mix_HaltMusic();
  s.current = nullptr;
  s.currentPending = false;
}

bool QMSoundStartMusic(QMMusicItem& item, bool paused) {
  QMSoundState& s = QMSound();
  if (s.current) QMSoundStopMusic(*s.current);
  s.current = &item;
  s.currentPending = true;
  return paused || QMSoundResumePendingMusic();
}

bool QMSoundResumePendingMusic() {
  QMSoundState& s = QMSound();
  QMMusicItem& item = *s.current;
  s.currentPending = false;
  // The volume is the music player's, so it is set for this item before the
  // first sample of it is mixed.
  Mix_VolumeMusic(QMSoundMixerVolume(item.volume));
  if (Mix_PlayMusic(item.music, item.looping ? -1 : 0) != 0) {
    s.current = nullptr;
    return false;
  }
  return true;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int, int) {
  FSOUND_STREAM* stream = LoadItem(name, MUS_NONE, QMSound().streams);
  if (stream) stream->item.looping = QMSoundLoops(mode);
  return stream;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
  return FSOUND_Stream_PlayEx(channel, stream, nullptr, false);
}

int FSOUND_Stream_PlayEx(int, FSOUND_STREAM* stream, FSOUND_DSPUNIT*, bool startpaused) {
  if (Uninitialised() || !Known(QMSound().streams, stream)) return -1;
  // A new play starts at the channel's default volume, as a sample does.
  stream->item.volume = 255;
  if (!QMSoundStartMusic(stream->item, startpaused)) return QMSoundSetError(FMOD_ERR_PLAY), -1;
  QMSoundSetError(FMOD_ERR_NONE);
  return ClaimMusicChannel(stream);
}

bool FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
  if (Uninitialised() || !Known(QMSound().streams, stream)) return false;
  QMSoundStopMusic(stream->item);
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream) {
  QMSoundState& s = QMSound();
  if (Uninitialised() || !Known(s.streams, stream)) return false;
  if (s.channelStream == stream) s.channelStream = nullptr;
  s.streams.erase(stream);
  QMSoundFreeMusic(stream->item);
  delete stream;
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
  return LoadItem(name, MUS_MOD, QMSound().songs);
}

bool FMUSIC_FreeSong(FMUSIC_MODULE* song) {
  QMSoundState& s = QMSound();
  if (Uninitialised() || !Known(s.songs, song)) return false;
  s.songs.erase(song);
  QMSoundFreeMusic(song->item);
  delete song;
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

bool FMUSIC_PlaySong(FMUSIC_MODULE* song) {
  if (Uninitialised() || !Known(QMSound().songs, song)) return false;
  if (!QMSoundStartMusic(song->item, false)) return QMSoundSetError(FMOD_ERR_PLAY), false;
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

bool FMUSIC_StopSong(FMUSIC_MODULE* song) {
  if (Uninitialised() || !Known(QMSound().songs, song)) return false;
  QMSoundStopMusic(song->item);
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

bool FMUSIC_SetLooping(FMUSIC_MODULE* song, bool looping) {
  if (Uninitialised() || !Known(QMSound().songs, song)) return false;
  song->item.looping = looping;
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume) {
  QMSoundState& s = QMSound();
  if (Uninitialised() || !Known(s.songs, song)) return false;
  song->item.volume = QMSoundClamp255(volume);
  if (s.current == &song->item && !s.currentPending) Mix_VolumeMusic(QMSoundMixerVolume(song->item.volume));
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

int FMUSIC_GetMasterVolume(FMUSIC_MODULE* song) {
  if (Uninitialised() || !Known(QMSound().songs, song)) return 0;
  QMSoundSetError(FMOD_ERR_NONE);
  return song->item.volume;
}

bool FMUSIC_IsPlaying(FMUSIC_MODULE* song) {
  QMSoundState& s = QMSound();
  if (Uninitialised() || !Known(s.songs, song)) return false;
  QMSoundSetError(FMOD_ERR_NONE);
  return s.current == &song->item && Mix_PlayingMusic() != 0;
}
