// The device on OpenGL: compatibility profile, fixed-function pipeline, on a
// GL context that SDL creates on the program's window.
//
// What it implements:
// - render, texture-stage and sampler states onto fixed-function GL state
//   (GL_COMBINE texture environments; sampler states become texture
//   parameters at draw time, because GL keeps them per texture);
// - row-vector matrices loaded as they are; the 0..1 depth range of the
//   projection remapped onto GL's -1..1;
// - lights and materials onto GL lighting, global ambient set every time;
// - textures in R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X8R8G8B8 and A8R8G8B8 on
//   GL's packed pixel types; their pixels stay in system memory, so locks are
//   plain memory and unlocking uploads the level;
// - vertex and index buffers on GL buffer objects, drawn with glDrawArrays and
//   glDrawElements after checking every index against the buffers;
// - the back buffer is an offscreen framebuffer; Present copies it onto the
//   window, scaled nearest-neighbour (aspect kept in full screen).
// What it does not: R8G8B8 textures (refused, as typical hardware does), device
// loss (never reported), vertex specular colours, the TEMP texture argument
// (read as CURRENT), ADDSMOOTH (done as ADD), fog.
#pragma once

#include "platform/device/QMDevice.h"

// The creator object over OpenGL; null unless sdkVersion is QMD_SDK_VERSION.
// SDL's video subsystem must be running.
IQMDirect3D* QMCreateGLDirect3D(std::uint32_t sdkVersion);
