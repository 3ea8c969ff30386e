// The FSOUND_/FMUSIC_ calls the sound system is written against, implemented
// on SDL2_mixer. Declarations are our own; the numeric codes (mode words,
// error codes, the free-channel and unmanaged-sample indices) are the
// library's, so the engine code keeps them as they are.
//
// What this layer implements:
//  - one output device (FSOUND_Init/FSOUND_Close) with a fixed number of
//    sample channels, one per mixer channel;
//  - samples, played on channels that start paused with their volume already
//    set, so nothing ever sounds at a stale volume;
//  - module songs and streams, both on the mixer's single music player: only
//    one music item sounds at a time, and starting one stops the other;
//  - file access through user callbacks (FSOUND_File_SetCallbacks). Every file
//    is read whole, through the callbacks, inside the call that opens it, and
//    then decoded and played from memory: the mixer's audio thread never calls
//    back into the caller's file layer.
//
// What it does not: 3D sound, DSP units, hardware voices, recording, managed
// sample slots (only FSOUND_FREE and FSOUND_UNMANAGED are accepted as sample
// indices), channel stealing (with every channel busy, a play fails), and
// changing a song's looping while it plays (the flag is taken when it starts).
//
// Every call records its outcome for FSOUND_GetError. Before FSOUND_Init, and
// after FSOUND_Close, every call does nothing and reports
// FMOD_ERR_UNINITIALIZED. Handles that were freed (or that FSOUND_Close
// released) are recognised and ignored. Not thread-safe: call from one thread.
#pragma once

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FSOUND_DSPUNIT;
struct FMUSIC_MODULE;

// Channel and sample-index arguments.
constexpr int FSOUND_FREE = -1;       // any free channel / any free sample slot
constexpr int FSOUND_UNMANAGED = -2;  // a sample the caller frees itself

// Mode words of samples and streams. Only the loop bits change playback here;
// every other bit is kept with the sample as it was passed.
constexpr unsigned int FSOUND_LOOP_OFF = 0x00000001;
constexpr unsigned int FSOUND_LOOP_NORMAL = 0x00000002;
constexpr unsigned int FSOUND_LOOP_BIDI = 0x00000004;  // plays as LOOP_NORMAL
constexpr unsigned int FSOUND_16BITS = 0x00000010;
constexpr unsigned int FSOUND_MONO = 0x00000020;
constexpr unsigned int FSOUND_SIGNED = 0x00000100;
constexpr unsigned int FSOUND_HW2D = 0x00080000;

enum FMOD_ERRORS {
  FMOD_ERR_NONE = 0,
  FMOD_ERR_BUSY = 1,           // FSOUND_Init called while initialised
  FMOD_ERR_UNINITIALIZED = 2,  // not initialised
  FMOD_ERR_INIT = 3,           // the output device failed to open
  FMOD_ERR_ALLOCATED = 4,
  FMOD_ERR_PLAY = 5,  // the mixer refused to start a sound
  FMOD_ERR_OUTPUT_FORMAT = 6,
  FMOD_ERR_COOPERATIVELEVEL = 7,
  FMOD_ERR_CREATEBUFFER = 8,
  FMOD_ERR_FILE_NOTFOUND = 9,  // the open callback (or the disk) found nothing
  FMOD_ERR_FILE_FORMAT = 10,   // the bytes are no sound the mixer can decode
  FMOD_ERR_FILE_BAD = 11,
  FMOD_ERR_MEMORY = 12,
  FMOD_ERR_VERSION = 13,
  FMOD_ERR_INVALID_PARAM = 14,  // bad index, handle or range
  FMOD_ERR_NO_EAX = 15,
  FMOD_ERR_CHANNEL_ALLOC = 16,  // every channel is busy
  FMOD_ERR_RECORD = 17,
  FMOD_ERR_MEDIAPLAYER = 18,
};

// File callbacks. The handle is whatever open returns; null means failure.
// read returns the bytes read (0 at the end or on failure); seek takes the C
// library's origins (0 set, 1 current, 2 end) and returns 0 on success.
using FSOUND_OPENCALLBACK = void* (*)(const char* name);
using FSOUND_CLOSECALLBACK = void (*)(void* handle);
using FSOUND_READCALLBACK = int (*)(void* buffer, int size, void* handle);
using FSOUND_SEEKCALLBACK = int (*)(void* handle, int pos, signed char mode);
using FSOUND_TELLCALLBACK = int (*)(void* handle);

// The version this layer answers for; callers check it against their minimum.
float FSOUND_GetVersion();

// Opens the output at mixrate Hz, stereo 16-bit, with maxchannels sample
// channels. False when no audio device can be opened (FMOD_ERR_INIT), when
// already initialised (FMOD_ERR_BUSY) or for a bad argument.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);
// Stops everything, frees every sample, stream and song still loaded, and
// closes the device. Harmless when not initialised.
void FSOUND_Close();
int FSOUND_GetError();

// Routes all later file access through the five callbacks. Passing a null open
// or read callback goes back to reading files from disk by name.
bool FSOUND_File_SetCallbacks(FSOUND_OPENCALLBACK open, FSOUND_CLOSECALLBACK close, FSOUND_READCALLBACK read,
                              FSOUND_SEEKCALLBACK seek, FSOUND_TELLCALLBACK tell);

// Loads a whole sound file into memory. index: FSOUND_FREE or
// FSOUND_UNMANAGED. offset and length are unused (files only). Null on failure.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length);
// Stops every channel playing the sample, then frees it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);
// The file name the sample was loaded from; null for an unknown sample.
const char* FSOUND_Sample_GetName(FSOUND_SAMPLE* sample);

// Plays a sample on channel (FSOUND_FREE: the first free one) at the sample's
// default volume (255). Returns a channel handle, or -1. A handle names one
// play: once its channel is reused, the old handle is refused.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT* dsp, bool startpaused);
// Volume 0..255 (clamped). Takes effect at once, also on a playing channel.
bool FSOUND_SetVolume(int channel, int volume);
int FSOUND_GetVolume(int channel);
bool FSOUND_SetPaused(int channel, bool paused);
bool FSOUND_GetPaused(int channel);
// True while the channel's sound is playing or paused.
bool FSOUND_IsPlaying(int channel);
// Sample channels currently playing or paused.
int FSOUND_GetChannelsPlaying();
// The sample playing or paused on a channel, given by number (0..31) or by
// handle; null when the channel is idle.
FSOUND_SAMPLE* FSOUND_GetCurrentSample(int channel);

// Streams: any format the mixer plays as music, read whole at open. mode:
// FSOUND_LOOP_NORMAL loops. offset and length are unused.
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length);
// Starts the stream on the music player; the channel argument is not used.
// Returns the stream's channel handle, for FSOUND_SetVolume and friends.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM* stream, FSOUND_DSPUNIT* dsp, bool startpaused);
bool FSOUND_Stream_Stop(FSOUND_STREAM* stream);
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);

// Module songs (XM, MOD, S3M, IT), read whole at load.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
bool FMUSIC_FreeSong(FMUSIC_MODULE* song);
bool FMUSIC_PlaySong(FMUSIC_MODULE* song);
bool FMUSIC_StopSong(FMUSIC_MODULE* song);
bool FMUSIC_SetLooping(FMUSIC_MODULE* song, bool looping);
// Volume 0..255 (clamped), applied at once when the song is playing.
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume);
int FMUSIC_GetMasterVolume(FMUSIC_MODULE* song);
bool FMUSIC_IsPlaying(FMUSIC_MODULE* song);

// The mixer's volume (0..128) for a volume of 0..255: both ends exact, and
// every audible volume stays audible.
int QMSoundMixerVolume(int volume);
