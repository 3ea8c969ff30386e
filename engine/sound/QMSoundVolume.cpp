/*
 * Converts between the sound system's 0..255 volume, floats 0..1 and whole steps, clamping first
 * so that out-of-range or NaN input lands on an edge.
 */
#include "engine/sound/QMSoundVolume.h"

int QMSoundClampVolume(int volume) {
  return volume < 0 ? 0 : (volume > 255 ? 255 : volume);
}

int QMSoundVolumeFromFloat(float f) {
  if (!(f > 0.0f)) f = 0.0f;  // NaN as well
  if (f > 1.0f) f = 1.0f;
  return static_cast<int>(f * 255.0);
}

float QMSoundVolumeToFloat(int volume) {
  return static_cast<float>(QMSoundClampVolume(volume)) * 0.003921569f;
}

unsigned QMSoundVolumeSteps(int volume, unsigned n) {
  return ((n / 2) + static_cast<unsigned>(QMSoundClampVolume(volume))) * n / 255;
}
