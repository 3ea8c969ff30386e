// The output device, samples and sample channels of the sound stand-in.
#include <SDL.h>

#include <new>

#include "platform/sound/QMPlatformSoundState.h"

namespace {

constexpr float kVersion = 3.75f;
// With the music slot appended past maxchannels, 4095 channels give indexes 0 to 4095, and 4095 is
// the most that 12 bits hold.
constexpr int kMaxChannels = 4095;  // the index must fit the handle's low bits
constexpr int kChunkFrames = 1024;  // about 23 ms at 44.1 kHz
constexpr int kIndexBits = 12;
// 0x7FFFF shifted by 12 and ORed with 0xFFF is 0x7FFFFFFF, the largest positive int.
constexpr int kSerialLimit = 0x7FFFF;  // keeps every handle positive

int LoopsOf(unsigned int mode) {
  // In Mix_PlayChannel, -1 loops forever and 0 plays once.
  return QMSoundLoops(mode) ? -1 : 0;
}

bool IsMusicIndex(int index) {
  // The music slot is the extra last slot that FSOUND_Init adds.
  return index == static_cast<int>(QMSound().channels.size()) - 1;
}

// The slot index of a live handle, recording the error otherwise.
int ResolveChannel(int handle) {
  if (!QMSound().open) {
    QMSoundSetError(FMOD_ERR_UNINITIALIZED);
    return -1;
  }
  const int index = QMSoundHandleIndex(handle);
  if (index < 0) QMSoundSetError(FMOD_ERR_INVALID_PARAM);
  return index;
}

// Slot pointers are cleared first, so no slot can resume or report a freed sample. The sample set
// is left alone: FSOUND_Sample_Free erases before calling, and FSOUND_Close clears the set after
// its loop.
void FreeSampleNow(FSOUND_SAMPLE* sample) {
  for (QMChannelSlot& slot : QMSound().channels) {
    if (slot.pending == sample) slot.pending = nullptr;
    if (slot.sample == sample) slot.sample = nullptr;
  }
  Mix_FreeChunk(sample->chunk);  // halts the channels still playing it
  delete sample;
}

}  // namespace

QMSoundState& QMSound() {
  // The state is built on the first call and shared by the sample and music code.
  static QMSoundState state;
  return state;
}

int QMSoundSetError(int error) {
  // Returning the code lets callers write "return QMSoundSetError(e), value".
  QMSound().error = error;
  return error;
}

int QMSoundMixerVolume(int volume) {
  // The value is rounded to the nearest mixer step. For example, 255 gives 32767 / 255 = 128, and
  // 128 gives 16511 / 255 = 64.
  return (QMSoundClamp255(volume) * MIX_MAX_VOLUME + 127) / 255;
}

int QMSoundMakeHandle(int index, int serial) {
  // For example, index 3 with serial 2 gives (2 << 12) | 3 = 8195.
  return (serial << kIndexBits) | index;
}

int QMSoundNextSerial(int serial) {
  // The serial wraps to 1, never 0, because HandleIndex refuses serial 0 as a slot that was never
  // played.
  return serial >= kSerialLimit ? 1 : serial + 1;
}

int QMSoundHandleIndex(int handle) {
  const QMSoundState& s = QMSound();
  if (handle < 0) return -1;
  const int index = handle & ((1 << kIndexBits) - 1);
  const int serial = handle >> kIndexBits;
  if (index >= static_cast<int>(s.channels.size()) || serial == 0 || s.channels[index].serial != serial) {
    return -1;
  }
  return index;
}

float FSOUND_GetVersion() {
  return kVersion;
}

int FSOUND_GetError() {
  return QMSound().error;
}

bool FSOUND_Init(int mixrate, int maxchannels, unsigned int /*flags*/) {
  QMSoundState& s = QMSound();
  if (s.open) return QMSoundSetError(FMOD_ERR_BUSY), false;
  if (mixrate <= 0 || maxchannels < 1 || maxchannels > kMaxChannels) {
    return QMSoundSetError(FMOD_ERR_INVALID_PARAM), false;
  }
  // Each failure undoes only what succeeded before it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return QMSoundSetError(FMOD_ERR_INIT), false;
  if (Mix_OpenAudio(mixrate, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return QMSoundSetError(FMOD_ERR_INIT), false;
  }
  // Module support is loaded on demand as well; asking early only saves the
  // first song's load a moment. A build without it still plays samples.
  Mix_Init(MIX_INIT_MOD);
  Mix_AllocateChannels(maxchannels);
  Mix_Volume(-1, MIX_MAX_VOLUME);
  // The slots are maxchannels + 1, and the last belongs to music. For example, 32 channels give 33
  // slots with music at index 32.
  s.channels.assign(static_cast<size_t>(maxchannels) + 1, QMChannelSlot{});
  s.open = true;
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

void FSOUND_Close() {
  QMSoundState& s = QMSound();
  if (!s.open) return;
  // Everything is halted before any chunk or music is freed.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  s.current = nullptr;
  s.currentPending = false;
  s.channelStream = nullptr;
  for (FSOUND_SAMPLE* sample : s.samples) FreeSampleNow(sample);
  for (FSOUND_STREAM* stream : s.streams) {
    QMSoundFreeMusic(stream->item);
    delete stream;
  }
  for (FMUSIC_MODULE* song : s.songs) {
    QMSoundFreeMusic(song->item);
    delete song;
  }
  s.samples.clear();
  s.streams.clear();
  s.songs.clear();
  // Emptying the slots makes every handle fail later, because HandleIndex checks the index against
  // the slot count.
  s.channels.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
  QMSoundSetError(FMOD_ERR_NONE);
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int, int) {
  QMSoundState& s = QMSound();
  if (!s.open) return QMSoundSetError(FMOD_ERR_UNINITIALIZED), nullptr;
  // Only FSOUND_FREE and FSOUND_UNMANAGED are accepted, and they load the same way.
  if (index != FSOUND_FREE && index != FSOUND_UNMANAGED) {
    return QMSoundSetError(FMOD_ERR_INVALID_PARAM), nullptr;
  }
  std::size_t size = 0;
  void* bytes = QMSoundReadWhole(name, &size);
  if (!bytes) return nullptr;
  // The mixer reads 12 bytes to tell formats apart and leaks its source when a
  // file is shorter; no sound file is, so such a file never reaches it.
  constexpr std::size_t kMagicBytes = 12;
  Mix_Chunk* chunk = nullptr;
  if (size >= kMagicBytes) {
    // The chunk holds its own copy, converted to the device's format.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
  }
  SDL_free(bytes);
  if (!chunk) return QMSoundSetError(FMOD_ERR_FILE_FORMAT), nullptr;
  // The name is kept for FSOUND_Sample_GetName.
  FSOUND_SAMPLE* sample = new (std::nothrow) FSOUND_SAMPLE{chunk, mode, name};
  if (!sample) {
    Mix_FreeChunk(chunk);
    return QMSoundSetError(FMOD_ERR_MEMORY), nullptr;
  }
  s.samples.insert(sample);
  QMSoundSetError(FMOD_ERR_NONE);
  return sample;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
  QMSoundState& s = QMSound();
  if (!s.open) return (void)QMSoundSetError(FMOD_ERR_UNINITIALIZED);
  // erase returns 0 for a sample this module does not know, so a pointer is freed only once.
  if (s.samples.erase(sample) == 0) return (void)QMSoundSetError(FMOD_ERR_INVALID_PARAM);
  FreeSampleNow(sample);
  QMSoundSetError(FMOD_ERR_NONE);
}

const char* FSOUND_Sample_GetName(FSOUND_SAMPLE* sample) {
  QMSoundState& s = QMSound();
  if (!s.open || s.samples.count(sample) == 0) return nullptr;
  return sample->name.c_str();
}

FSOUND_SAMPLE* FSOUND_GetCurrentSample(int channel) {
  QMSoundState& s = QMSound();
  if (!s.open) return QMSoundSetError(FMOD_ERR_UNINITIALIZED), nullptr;
  // A channel number or a handle, as the other channel calls take them.
  const int count = static_cast<int>(s.channels.size()) - 1;
  // For example, with 8 sample channels, 3 is taken as a channel number, while 8195 is decoded as
  // a handle. The music index is refused because it equals count.
  const int index = channel >= 0 && channel < count ? channel : QMSoundHandleIndex(channel);
  if (index < 0 || index >= count) return QMSoundSetError(FMOD_ERR_INVALID_PARAM), nullptr;
  QMSoundSetError(FMOD_ERR_NONE);
  const QMChannelSlot& slot = s.channels[index];
  // A sound that has finished reports no sample, even though slot.sample is still set.
  return slot.pending || Mix_Playing(index) ? slot.sample : nullptr;
}

unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample) {
  QMSoundState& s = QMSound();
  if (!s.open || s.samples.count(sample) == 0) return 0;
  return sample->mode;
}

int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT*, bool startpaused) {
  QMSoundState& s = QMSound();
  if (!s.open) return QMSoundSetError(FMOD_ERR_UNINITIALIZED), -1;
  const int count = static_cast<int>(s.channels.size()) - 1;
  if (s.samples.count(sample) == 0 || channel < FSOUND_FREE || channel >= count) {
    return QMSoundSetError(FMOD_ERR_INVALID_PARAM), -1;
  }
  int index = channel;
  if (channel == FSOUND_FREE) {
    index = -1;
    // The first slot that is neither pending nor playing wins.
    for (int i = 0; i < count && index < 0; ++i) {
      if (!s.channels[i].pending && !Mix_Playing(i)) index = i;
    }
    if (index < 0) return QMSoundSetError(FMOD_ERR_CHANNEL_ALLOC), -1;
  } else {
    // An explicit channel drops whatever it held.
    Mix_HaltChannel(index);
  }
  // The volume goes on the channel before the mixer sees the sample.
  QMChannelSlot& slot = s.channels[index];
  // The new serial makes earlier handles to this slot stale.
  slot.serial = QMSoundNextSerial(slot.serial);
  slot.volume = 255;
  slot.pending = nullptr;
  slot.sample = sample;
  Mix_Volume(index, MIX_MAX_VOLUME);
  if (startpaused) {
    // A paused start does not reach the mixer until FSOUND_SetPaused(…, false).
    slot.pending = sample;
  } else if (Mix_PlayChannel(index, sample->chunk, LoopsOf(sample->mode)) < 0) {
    return QMSoundSetError(FMOD_ERR_PLAY), -1;
  }
  QMSoundSetError(FMOD_ERR_NONE);
  return QMSoundMakeHandle(index, slot.serial);
}

bool FSOUND_SetVolume(int channel, int volume) {
  const int index = ResolveChannel(channel);
  if (index < 0) return false;
  QMSoundState& s = QMSound();
  volume = QMSoundClamp255(volume);
  if (IsMusicIndex(index)) {
    // The music slot changes the volume of the stream that last claimed it.
    if (!s.channelStream) return QMSoundSetError(FMOD_ERR_INVALID_PARAM), false;
    s.channelStream->item.volume = volume;
    // A pending stream picks up this volume in QMSoundResumePendingMusic, so only music already
    // playing is changed here.
    if (s.current == &s.channelStream->item && !s.currentPending) Mix_VolumeMusic(QMSoundMixerVolume(volume));
  } else {
    s.channels[index].volume = volume;
    Mix_Volume(index, QMSoundMixerVolume(volume));
  }
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

int FSOUND_GetVolume(int channel) {
  const int index = ResolveChannel(channel);
  if (index < 0) return 0;
  QMSoundState& s = QMSound();
  QMSoundSetError(FMOD_ERR_NONE);
  if (IsMusicIndex(index)) return s.channelStream ? s.channelStream->item.volume : 0;
  return s.channels[index].volume;
}

bool FSOUND_SetPaused(int channel, bool paused) {
  const int index = ResolveChannel(channel);
  if (index < 0) return false;
  QMSoundState& s = QMSound();
  if (IsMusicIndex(index)) {
    if (!s.channelStream || s.current != &s.channelStream->item) {
      return QMSoundSetError(FMOD_ERR_NONE), true;  // the stream has stopped
    }
    // Pausing music that is pending leaves it pending, and unpausing starts it.
    if (s.currentPending) {
      if (!paused && !QMSoundResumePendingMusic()) return QMSoundSetError(FMOD_ERR_PLAY), false;
    } else if (paused) {
      Mix_PauseMusic();
    } else {
      Mix_ResumeMusic();
    }
    return QMSoundSetError(FMOD_ERR_NONE), true;
  }
  QMChannelSlot& slot = s.channels[index];
  // Pausing a pending sample changes nothing.
  if (slot.pending) {
    if (!paused) {
      FSOUND_SAMPLE* sample = slot.pending;
      slot.pending = nullptr;
      if (Mix_PlayChannel(index, sample->chunk, LoopsOf(sample->mode)) < 0) {
        return QMSoundSetError(FMOD_ERR_PLAY), false;
      }
    }
  } else if (paused) {
    Mix_Pause(index);
  } else {
    Mix_Resume(index);
  }
  return QMSoundSetError(FMOD_ERR_NONE), true;
}

namespace {

// Whether a channel holds a sound (playing or paused) and whether it is
// paused. A sound started paused is pending: held, paused, not yet mixed.
struct ChannelStatus {
  bool held = false;
  bool paused = false;
};

ChannelStatus StatusOf(int handle) {
  // An invalid or stale handle reports neither held nor paused.
  const int index = ResolveChannel(handle);
  if (index < 0) return {};
  QMSoundState& s = QMSound();
  QMSoundSetError(FMOD_ERR_NONE);
  if (IsMusicIndex(index)) {
    if (!s.channelStream || s.current != &s.channelStream->item) return {};
    if (s.currentPending) return {true, true};
    return {Mix_PlayingMusic() != 0, Mix_PausedMusic() != 0};
  }
  if (s.channels[index].pending) return {true, true};
  return {Mix_Playing(index) != 0, Mix_Paused(index) != 0};
}

}  // namespace

bool FSOUND_GetPaused(int channel) {
  return StatusOf(channel).paused;
}

bool FSOUND_IsPlaying(int channel) {
  return StatusOf(channel).held;
}

int FSOUND_GetChannelsPlaying() {
  QMSoundState& s = QMSound();
  if (!s.open) return QMSoundSetError(FMOD_ERR_UNINITIALIZED), 0;
  int playing = 0;
  // The last slot is skipped, so only sample channels are counted.
  for (int i = 0; i + 1 < static_cast<int>(s.channels.size()); ++i) {
    if (s.channels[i].pending || Mix_Playing(i)) ++playing;
  }
  QMSoundSetError(FMOD_ERR_NONE);
  return playing;
}
