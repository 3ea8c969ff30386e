// A folder drive over a scratch folder of sound files made by code, published
// for the sound system's file reads.
#pragma once

#include <string>
#include <vector>

#include "engine/drive/QMFolderDrive.h"
#include "tests/drive/DriveTestUtil.h"
#include "tests/platform/sound/SoundFixtures.h"

// Counts the files opened through it, the chain's included, and records the
// origins it is asked to seek from.
class CCountingFolderDrive : public CQMFolderDrive {
public:
  QMIORESULT Open(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name,
                  bool readOnly) override {
    ++opens;
    return CQMFolderDrive::Open(handle, path, name, readOnly);
  }
  QMIORESULT Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) override {
    seekOrigins.push_back(origin);
    return CQMFolderDrive::Seek(handle, offset, origin);
  }
  int opens = 0;
  std::vector<std::uint32_t> seekOrigins;
};

class CSoundRig {
public:
  // The folder starts with the sound system's probe file only.
  CSoundRig();
  ~CSoundRig();
  CSoundRig(const CSoundRig&) = delete;
  CSoundRig& operator=(const CSoundRig&) = delete;

  CCountingFolderDrive& Drive() { return drive_; }
  // name relative to the drive's root, such as "sound/qmkey.wav".
  void Put(const std::string& name, const Bytes& bytes);
  void Remove(const std::string& name);
  // A 300 ms tone; the two-second module of the fixtures.
  void PutTone(const std::string& name) { Put(name, MakeToneWav(300)); }
  void PutSong(const std::string& name) { Put(name, MakeToneXm()); }
  std::string PathOf(const std::string& name) const { return dir_.Path() + name; }

private:
  CScratchDir dir_;
  CCountingFolderDrive drive_;
};

extern const char* const kRigProbeFile;
