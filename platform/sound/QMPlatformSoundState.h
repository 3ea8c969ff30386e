// Shared state of the sound stand-in's translation units. Not for callers.
#pragma once

#include <string>

#include <SDL_mixer.h>

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "platform/sound/QMPlatformSound.h"

// One music file, read whole. The mixer may keep reading the bytes while the
// music plays, so they live exactly as long as the Mix_Music.
struct QMMusicItem {
  Mix_Music* music = nullptr;
  void* bytes = nullptr;
  int volume = 255;
  bool looping = false;
};

struct FSOUND_SAMPLE {
  Mix_Chunk* chunk = nullptr;
  unsigned int mode = 0;
  std::string name;  // as loaded
};

struct FSOUND_STREAM {
  QMMusicItem item;
};

struct FMUSIC_MODULE {
  QMMusicItem item;
};

// One mixer channel. serial tells the plays on it apart, so a handle from an
// earlier play is refused. A channel started paused holds its sample in
// pending and is handed to the mixer only when unpaused.
struct QMChannelSlot {
  int serial = 0;
  int volume = 255;
  FSOUND_SAMPLE* pending = nullptr;
  FSOUND_SAMPLE* sample = nullptr;  // the last one played here
};

struct QMFileCallbacks {
  FSOUND_OPENCALLBACK open = nullptr;
  FSOUND_CLOSECALLBACK close = nullptr;
  FSOUND_READCALLBACK read = nullptr;
  FSOUND_SEEKCALLBACK seek = nullptr;
  FSOUND_TELLCALLBACK tell = nullptr;
};

struct QMSoundState {
  bool open = false;
  int error = FMOD_ERR_NONE;
  QMFileCallbacks files;  // survives FSOUND_Close, as the caller set it
  // Sample channels 0..n-1, then one more slot: the music player's channel,
  // through which a stream's volume and pause are set.
  std::vector<QMChannelSlot> channels;
  std::unordered_set<FSOUND_SAMPLE*> samples;
  std::unordered_set<FSOUND_STREAM*> streams;
  std::unordered_set<FMUSIC_MODULE*> songs;
  // The item on the mixer's music player, and whether it waits, paused, for
  // its first start. The stream that owns the music channel, if any.
  QMMusicItem* current = nullptr;
  bool currentPending = false;
  FSOUND_STREAM* channelStream = nullptr;
};

QMSoundState& QMSound();

inline int QMSoundClamp255(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline bool QMSoundLoops(unsigned int mode) {
  return (mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0;
}

// Records error for FSOUND_GetError and returns it.
int QMSoundSetError(int error);

// Reads a whole file through the callbacks (or from disk when none are set).
// Null on failure, with the error recorded; free the bytes with SDL_free.
void* QMSoundReadWhole(const char* name, std::size_t* size);

// Channel handles: the slot index in the low bits, the play's serial above.
int QMSoundMakeHandle(int index, int serial);
// The slot index a handle names, or -1 when it is stale or out of range.
int QMSoundHandleIndex(int handle);
int QMSoundNextSerial(int serial);

// The music player.
void QMSoundFreeMusic(QMMusicItem& item);
void QMSoundStopMusic(const QMMusicItem& item);
bool QMSoundStartMusic(QMMusicItem& item, bool paused);
bool QMSoundResumePendingMusic();
