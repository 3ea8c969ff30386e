/*
 * Mounts the counting drive on a scratch folder, writes the probe file and publishes the drive for
 * the sound system.
 */
#include "tests/sound/SoundTestRig.h"

#include <cstdio>

#include "engine/sound/QMSoundSystem.h"

const char* const kRigProbeFile = "sound/qmdummy.wav";

CSoundRig::CSoundRig() {
  drive_.Mount(dir_.Path().c_str());
  Put(kRigProbeFile, MakeToneWav(50));
  CQMSoundSystem::PublishDrive(&drive_);
}

CSoundRig::~CSoundRig() {
  // Unpublishes only while this rig's drive is still the published one.
  if (CQMSoundSystem::GetPublishedDrive() == &drive_) CQMSoundSystem::PublishDrive(nullptr);
}

void CSoundRig::Put(const std::string& name, const Bytes& bytes) {
  PutFile(dir_.Path() + name, std::string(bytes.begin(), bytes.end()));
}

void CSoundRig::Remove(const std::string& name) {
  std::remove((dir_.Path() + name).c_str());
}
