// File access of the sound stand-in: an SDL_RWops over the caller's five
// callbacks, and the whole-file read every load goes through.
#include <SDL.h>

#include <climits>
#include <new>

#include "platform/sound/QMPlatformSoundState.h"

namespace {

// Owned by the SDL_RWops that points at it, and deleted in CallbackClose. The copied callbacks
// keep an open file working the same way even if FSOUND_File_SetCallbacks changes the global set
// later.
struct CallbackFile {
  QMFileCallbacks files;  // as they were when the file was opened
  void* handle = nullptr;
};

CallbackFile* FileOf(SDL_RWops* rw) {
  // data1 is filled in by OpenCallbackFile, so this is only valid for RWops made there.
  return static_cast<CallbackFile*>(rw->hidden.unknown.data1);
}

Sint64 CallbackSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  CallbackFile* f = FileOf(rw);
  // SDL expects the new position back, so a seek without tell cannot be served. Offsets outside
  // int are refused because the callback takes an int. SDL's RW_SEEK_SET, CUR and END are 0, 1 and
  // 2, the same origins the callback takes, so whence passes through unchanged.
  if (!f->files.seek || !f->files.tell || offset < INT_MIN || offset > INT_MAX) {
    return SDL_SetError("seek not possible");
  }
  if (f->files.seek(f->handle, static_cast<int>(offset), static_cast<signed char>(whence)) != 0) {
    return SDL_SetError("seek failed");
  }
  return f->files.tell(f->handle);
}

// Unknown (-1) when the callbacks cannot seek; SDL then reads until the end.
Sint64 CallbackSize(SDL_RWops* rw) {
  CallbackFile* f = FileOf(rw);
  if (!f->files.seek || !f->files.tell) return -1;
  // The position is saved and restored so asking for the size does not move reading; for example,
  // at 100 in a 5000-byte file it returns 5000 and leaves the file at 100.
  const int here = f->files.tell(f->handle);
  if (f->files.seek(f->handle, 0, RW_SEEK_END) != 0) return -1;
  const int size = f->files.tell(f->handle);
  if (f->files.seek(f->handle, here, RW_SEEK_SET) != 0) return -1;
  return size;
}

size_t CallbackRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
  CallbackFile* f = FileOf(rw);
  if (size == 0 || maxnum == 0) return 0;
  // The read callback may return fewer bytes than asked, so it is called again until the total is
  // met. Each request is capped at 2^30 to fit its int size. A short or failed read ends the loop.
  const size_t total = size * maxnum;
  size_t done = 0;
  while (done < total) {
    const size_t want = total - done < (1u << 30) ? total - done : (1u << 30);
    const int got = f->files.read(static_cast<char*>(ptr) + done, static_cast<int>(want), f->handle);
    if (got <= 0) break;
    done += static_cast<size_t>(got) < want ? static_cast<size_t>(got) : want;
    if (static_cast<size_t>(got) < want) break;
  }
  // Only whole items count; with size 4 and 10 bytes read, 2 is returned.
  return done / size;
}

size_t CallbackWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("sound files are read-only");
  return 0;
}

// Runs the caller's close callback if there is one, then frees both this file's state and the
// RWops. SDL_LoadFile_RW reaches this through its freesrc argument.
int CallbackClose(SDL_RWops* rw) {
  CallbackFile* f = FileOf(rw);
  if (f->files.close) f->files.close(f->handle);
  delete f;
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* OpenCallbackFile(const QMFileCallbacks& files, const char* name) {
  // The caller's handle is obtained first. If either allocation then fails, the handle is closed
  // again before returning, so nothing stays open.
  void* handle = files.open(name);
  if (!handle) return nullptr;
  CallbackFile* f = new (std::nothrow) CallbackFile{files, handle};
  SDL_RWops* rw = f ? SDL_AllocRW() : nullptr;
  if (!rw) {
    if (files.close) files.close(handle);
    delete f;
    return nullptr;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = CallbackSize;
  rw->seek = CallbackSeek;
  rw->read = CallbackRead;
  rw->write = CallbackWrite;
  rw->close = CallbackClose;
  rw->hidden.unknown.data1 = f;
  return rw;
}

}  // namespace

bool FSOUND_File_SetCallbacks(FSOUND_OPENCALLBACK open, FSOUND_CLOSECALLBACK close, FSOUND_READCALLBACK read,
                              FSOUND_SEEKCALLBACK seek, FSOUND_TELLCALLBACK tell) {
  QMSoundState& s = QMSound();
  // A missing open or read clears all five callbacks, including any seek and tell given, and
  // loading goes back to the disk. Otherwise all five are stored, and a null seek or tell only
  // makes the size unknown and seeking fail. s.open is not consulted, so callbacks can be set
  // before FSOUND_Init.
  if (!open || !read) {
    s.files = QMFileCallbacks{};
  } else {
    s.files = QMFileCallbacks{open, close, read, seek, tell};
  }
  QMSoundSetError(FMOD_ERR_NONE);
  return true;
}

void* QMSoundReadWhole(const char* name, std::size_t* size) {
  QMSoundState& s = QMSound();
  *size = 0;
  if (!name) {
    QMSoundSetError(FMOD_ERR_INVALID_PARAM);
    return nullptr;
  }
  // Whichever RWops is made, SDL_LoadFile_RW below closes it, because freesrc is 1, whether or not
  // the load succeeds.
  SDL_RWops* rw = s.files.open ? OpenCallbackFile(s.files, name) : SDL_RWFromFile(name, "rb");
  if (!rw) {
    QMSoundSetError(FMOD_ERR_FILE_NOTFOUND);
    return nullptr;
  }
  void* bytes = SDL_LoadFile_RW(rw, size, 1);
  if (!bytes) {
    // Any failure of the whole read, not only a failed allocation, is reported as FMOD_ERR_MEMORY.
    QMSoundSetError(FMOD_ERR_MEMORY);
    return nullptr;
  }
  if (*size > static_cast<std::size_t>(INT_MAX)) {  // the decoders take an int length
    SDL_free(bytes);
    *size = 0;
    QMSoundSetError(FMOD_ERR_FILE_BAD);
    return nullptr;
  }
  return bytes;
}
