// The players' volume scale: floats 0..1 over the sound system's 0..255, and
// the whole steps the options file stores.
#pragma once

// volume clamped to 0..255, the sound system's range.
int QMSoundClampVolume(int volume);
// f clamped to 0..1, times 255, truncated.
int QMSoundVolumeFromFloat(float f);
// volume clamped to 0..255, times 1/255.
float QMSoundVolumeToFloat(int volume);
// volume clamped to 0..255, in n rounded steps: ((n / 2) + volume) * n / 255,
// unsigned. With n = 10 every stored tenth comes back unchanged.
unsigned QMSoundVolumeSteps(int volume, unsigned n);
