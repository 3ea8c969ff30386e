/*
 * Plays effects and music through the FSOUND_/FMUSIC_ calls, and the callbacks in the unnamed
 * namespace route every file the sound layer opens through a process-wide drive. Init checks the
 * layer's version, opens the output, installs the callbacks and loads a probe file twice, so a
 * drive that cannot serve that file fails Init at once. LoadSamples fills the effect table that
 * PlaySample indexes. PlayMusic keeps at most one stream or one song, whose channel or handle
 * SetMusicVolume and IsMusicPlaying use. Shutdown frees the probes, the music and the effects
 * before closing the layer, and the destructor calls it while initialised.
 */
#include "engine/sound/QMSoundSystem.h"

#include "engine/core/QMLogFile.h"
#include "engine/drive/QMIODrive.h"
#include "engine/sound/QMSoundVolume.h"
#include "platform/sound/QMPlatformSound.h"

namespace {

constexpr int kMixRate = 44100;
constexpr int kChannels = 32;
constexpr unsigned int kSampleMode = 0x80130;
constexpr unsigned int kStreamLoopMode = 2;
const char* const kProbeFile = "sound/qmdummy.wav";

// Set by PublishDrive and read by every callback, so all CQMSoundSystem objects in the process
// share it.
IQMIODrive* g_drive = nullptr;

// The drive a handle is closed or read through: the published one, or, should
// it have been withdrawn meanwhile, the drive that opened the handle.
IQMIODrive* DriveOf(SQMIOHandle* handle) {
  return g_drive ? g_drive : handle->owner;
}

// The file callbacks. The sound layer's handle is the drive's handle pointer.
void* DriveOpen(const char* name) {
  if (!g_drive || !name) return nullptr;
  // The drive's Open takes path and name separately; both come from the SQMIOFileRef built here
  // from the full name.
  const SQMIOFileRef ref{CQMString(name)};
  SQMIOHandle* handle = nullptr;
  // Any result but QMIO_OK hands the sound layer a null handle.
  if (g_drive->Open(&handle, ref.path, ref.name, true) != QMIO_OK) return nullptr;
  return handle;
}

void DriveClose(void* file) {
  SQMIOHandle* handle = static_cast<SQMIOHandle*>(file);
  if (handle) DriveOf(handle)->Close(&handle);
}

int DriveRead(void* buffer, int size, void* file) {
  SQMIOHandle* handle = static_cast<SQMIOHandle*>(file);
  if (!handle || size <= 0) return 0;
  std::uint32_t read = 0;
  // Any result but QMIO_OK, such as an end-of-file code, reports 0 bytes read.
  if (DriveOf(handle)->Read(&handle, buffer, static_cast<std::uint32_t>(size), read) != QMIO_OK) return 0;
  return static_cast<int>(read);
}

// The C library's origins (set, current, end) are the drive's 0, 2, 1.
int DriveSeek(void* file, int pos, signed char mode) {
  SQMIOHandle* handle = static_cast<SQMIOHandle*>(file);
  if (!handle) return -1;
  // Mode 0 passes through unchanged as the start origin, and so do values other than 1 and 2,
  // which the drive's Seek must then answer. For example, mode 1 becomes QMIO_SEEK_CURRENT.
  std::uint32_t origin = static_cast<std::uint32_t>(mode);
  if (mode == 1) {
    origin = QMIO_SEEK_CURRENT;
  } else if (mode == 2) {
    origin = QMIO_SEEK_END;
  }
  // Returns 0 on success and -1 on failure, as fseek does.
  return DriveOf(handle)->Seek(&handle, pos, origin) == QMIO_OK ? 0 : -1;
}

int DriveTell(void* file) {
  SQMIOHandle* handle = static_cast<SQMIOHandle*>(file);
  if (!handle) return 0;
  std::uint32_t position = 0;
  // A failed tell reports position 0.
  if (DriveOf(handle)->Tell(&handle, position) != QMIO_OK) return 0;
  return static_cast<int>(position);
}

}  // namespace

void CQMSoundSystem::PublishDrive(IQMIODrive* drive) {
  g_drive = drive;
}

IQMIODrive* CQMSoundSystem::GetPublishedDrive() {
  return g_drive;
}

CQMSoundSystem::CQMSoundSystem() = default;

CQMSoundSystem::~CQMSoundSystem() {
  if (initialised_) Shutdown();
}

QMRESULT CQMSoundSystem::Init() {
  if (initialised_) return QM_OK;
  // The version check runs before FSOUND_Init, so a mismatched layer opens no output.
  if (FSOUND_GetVersion() < kRequiredVersion) {
    CQMLogFile::GetInstance().Write(
        "Error : You are using the wrong DLL version!  You should be using FMOD %.02f\n",
        static_cast<double>(kRequiredVersion));
    return QM_E_FAIL;
  }
  if (!FSOUND_Init(kMixRate, kChannels, 0)) return QM_E_FAIL;
  // The callbacks go in after the output opens and before the first load, so the probes below
  // already read through the drive.
  FSOUND_File_SetCallbacks(DriveOpen, DriveClose, DriveRead, DriveSeek, DriveTell);
  // If either probe fails, Shutdown frees whichever one did load and closes the output; Shutdown
  // does not test initialised_, which is why it works here.
  for (FSOUND_SAMPLE*& probe : probeSamples_) {
    probe = FSOUND_Sample_Load(FSOUND_UNMANAGED, kProbeFile, kSampleMode, 0, 0);
    if (!probe) {
      LogLoadError();
      Shutdown();
      return QM_E_FAIL;
    }
  }
  initialised_ = true;
  return QM_OK;
}

void CQMSoundSystem::Shutdown() {
  // Cleared first, so every query reads as uninitialised from here on.
  initialised_ = false;
  for (FSOUND_SAMPLE*& probe : probeSamples_) {
    if (probe) FSOUND_Sample_Free(probe);
    probe = nullptr;
  }
  if (stream_) FSOUND_Stream_Close(stream_);
  if (song_) FMUSIC_FreeSong(song_);
  stream_ = nullptr;
  song_ = nullptr;
  // -1 means no stream channel; SetMusicVolume and IsMusicPlaying both test for it.
  streamChannel_ = -1;
  FreeSamples();
  FSOUND_Close();
}

void CQMSoundSystem::LogLoadError() const {
  CQMLogFile& log = CQMLogFile::GetInstance();
  log.Write("Error!\n");
  log.Write("%s\n", GetErrorText(FSOUND_GetError()));
}

QMRESULT CQMSoundSystem::LoadSamples(const CQMString* names, int count) {
  // A second load needs FreeSamples first. After a failure, samplesLoaded_ stays false and the
  // entries loaded before the failing file stay in the table.
  if (!initialised_ || samplesLoaded_) return QM_E_FAIL;
  // A count beyond capacity_ is cut off without error: for a count of 60, entries 0..49 load and
  // names 50..59 are never read.
  for (int i = 0; i < count && static_cast<std::uint32_t>(i) < capacity_; ++i) {
    // An entry left over from an earlier, failed load is ours to free.
    if (samples_[i]) FSOUND_Sample_Free(samples_[i]);
    samples_[i] = FSOUND_Sample_Load(FSOUND_UNMANAGED, names[i].GetText(), kSampleMode, 0, 0);
    if (!samples_[i]) {
      LogLoadError();
      // GetText may yield null, so an empty text is logged in its place.
      CQMLogFile::GetInstance().Write("On File: %s \n", names[i].GetText() ? names[i].GetText() : "");
      return QM_E_FAIL;
    }
  }
  samplesLoaded_ = true;
  return QM_OK;
}

void CQMSoundSystem::FreeSamples() {
  if (!samplesLoaded_) return;
  for (FSOUND_SAMPLE*& sample : samples_) {
    if (sample) FSOUND_Sample_Free(sample);
    sample = nullptr;
  }
  samplesLoaded_ = false;
}

void CQMSoundSystem::PlaySample(int index) {
  // index is checked against capacity_, not against how many names were loaded. An entry past
  // those is null and returns at the next check.
  if (!initialised_ || !samplesLoaded_ || index < 0 || static_cast<std::uint32_t>(index) >= capacity_) return;
  FSOUND_SAMPLE* sample = samples_[index];
  if (!sample) return;
  // Started paused so the volume is in place before the first sample sounds.
  const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
  // -1 means no channel was free, and the effect is dropped.
  if (channel == -1) return;
  FSOUND_SetVolume(channel, soundVolume_);
  FSOUND_SetPaused(channel, false);
}

void CQMSoundSystem::PlayMusic(const CQMString& name, bool loop, int kind) {
  // The old stream or song is released before the new one opens, so a failed open leaves no music
  // at all.
  streamChannel_ = -1;
  if (stream_) FSOUND_Stream_Close(stream_);
  stream_ = nullptr;
  if (song_) {
    FMUSIC_StopSong(song_);
    FMUSIC_FreeSong(song_);
  }
  song_ = nullptr;

  if (kind == QMSOUND_MUSIC_STREAM) {
    stream_ = FSOUND_Stream_Open(name.GetText(), loop ? kStreamLoopMode : 0, 0, 0);
    if (!stream_) return;
    FSOUND_Stream_Play(0, stream_);
    const int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream_, nullptr, true);
    if (channel == -1) return;
    FSOUND_SetVolume(channel, musicVolume_);
    FSOUND_SetPaused(channel, false);
    // Only a channel that started is remembered; if the start fails, the stream stays open with
    // streamChannel_ at -1.
    streamChannel_ = channel;
  } else if (kind == QMSOUND_MUSIC_SONG) {
    song_ = FMUSIC_LoadSong(name.GetText());
    if (!song_) return;
    FMUSIC_SetLooping(song_, loop);
    FMUSIC_PlaySong(song_);
    // The song's volume is set right after it starts playing.
    FMUSIC_SetMasterVolume(song_, musicVolume_);
  }
}

void CQMSoundSystem::StopMusic() {
  // The stream and the song stay open, so SetMusicVolume still reaches them.
  if (stream_) FSOUND_Stream_Stop(stream_);
  if (song_) FMUSIC_StopSong(song_);
}

int CQMSoundSystem::SetSoundVolume(int volume) {
  // Returns the clamped value: 300 gives 255 and -4 gives 0.
  soundVolume_ = QMSoundClampVolume(volume);
  return soundVolume_;
}

void CQMSoundSystem::SetMusicVolume(int volume) {
  musicVolume_ = QMSoundClampVolume(volume);
  // Applied to the stream's channel and the song at once; effects already playing keep their
  // volume.
  if (streamChannel_ != -1) FSOUND_SetVolume(streamChannel_, musicVolume_);
  if (song_) FMUSIC_SetMasterVolume(song_, musicVolume_);
}

bool CQMSoundSystem::IsMusicPlaying() const {
  // A song takes precedence. Otherwise a stream counts only when its channel is known.
  if (song_) return FMUSIC_IsPlaying(song_);
  return streamChannel_ != -1 && FSOUND_IsPlaying(streamChannel_);
}

const char* CQMSoundSystem::GetErrorText(int errorCode) {
  static const char* const kTexts[] = {
      "No errors",
      "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
      "This command failed because FSOUND_Init was not called",
      "Error initializing output device.",
      "The output device is already in use and cannot be reused.",
      "Playing the sound failed.",
      "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
      "Error setting cooperative level for hardware.",
      "Error creating hardware sound buffer.",
      "File not found",
      "Unknown file format",
      "Error loading file",
      "Not enough memory ",
      "The version number of this file format is not supported",
      "An invalid parameter was passed to this function",
      "Tried to use an EAX command on a non EAX enabled channel or output.",
      "Failed to allocate a new channel",
      "Recording not supported on this device",
      "Required Mediaplayer codec is not installed",
  };
  // Codes are indices into kTexts, so anything outside 0..18 gets the fallback text.
  constexpr int kCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
  if (errorCode < 0 || errorCode >= kCount) return "Unknown error";
  return kTexts[errorCode];
}
