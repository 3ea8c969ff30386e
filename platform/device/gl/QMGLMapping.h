// Translations from device codes to OpenGL enumerations and matrices. Pure
// functions: no GL context needed.
#pragma once

#include <GL/gl.h>

#include "platform/device/QMDeviceTypes.h"

struct SQMGLPixelFormat {
  GLint internalFormat = 0;  // 0: the format is not supported
  GLenum format = 0;
  GLenum type = 0;
};
SQMGLPixelFormat QMGL_PixelFormat(std::uint32_t format);

GLenum QMGL_Compare(std::uint32_t cmp);         // QMD_CMP_*
GLenum QMGL_BlendFactor(std::uint32_t blend);   // QMD_BLEND_*, the two "both" codes excluded
GLenum QMGL_BlendEquation(std::uint32_t op);    // QMD_BLENDOP_*
GLenum QMGL_PrimitiveMode(std::uint32_t type);  // QMD_PT_*, 0 when unknown
GLint QMGL_MinFilter(std::uint32_t minFilter, std::uint32_t mipFilter);
GLint QMGL_MagFilter(std::uint32_t magFilter);
GLint QMGL_Wrap(std::uint32_t address);

// One half (colour or alpha) of a GL_COMBINE texture environment.
struct SQMGLCombine {
  GLint mode = 0;
  GLint source[3] = {0, 0, 0};
  GLint operand[3] = {0, 0, 0};
  GLfloat scale = 1.0f;
};
// op, arg1 and arg2 of one stage; alpha selects the alpha half.
SQMGLCombine QMGL_Combine(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2, bool alpha);

// Row-vector 4x4 product a * b.
void QMGL_Multiply(const float a[4][4], const float b[4][4], float out[4][4]);
// The projection as GL takes it: z of 0..w becomes -w..w.
void QMGL_Projection(const float projection[4][4], float out[4][4]);
// The texture matrix GL needs to give what the device gives for the transform
// flags (count, projected) and whether the coordinates are generated (3D input)
// or taken from the vertex (2D input).
void QMGL_TextureMatrix(const float matrix[4][4], std::uint32_t flags, bool generated, float out[4][4]);
