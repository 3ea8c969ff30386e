/*
 * Translates the device's codes into OpenGL enumerations, GL_COMBINE settings and matrices, with
 * no GL calls and no shared state. Most mappings fall back to a harmless GL value on an unknown
 * code: GL_ALWAYS, GL_ONE, GL_FUNC_ADD, GL_REPEAT or GL_MODULATE. The pixel format and primitive
 * mappings return zero instead. QMGL_Combine builds one half of a stage from the private Source
 * and Operand helpers. The three matrix functions all go through QMGL_Multiply in row-vector
 * order, so a vector is multiplied on the left.
 */
#include "platform/device/gl/QMGLMapping.h"


#include <cstring>

// Any format not listed returns the zero-initialised struct, so internalFormat 0 tells the caller
// to refuse it. R5G6B5 uses the plain GL_UNSIGNED_SHORT_5_6_5 type, which already puts red in the
// top bits of the word.
SQMGLPixelFormat QMGL_PixelFormat(std::uint32_t format) {
  // The device's formats are little-endian packed words with alpha (or the
  // unused bits) on top; GL's *_REV types with BGRA order read exactly that.
  switch (format) {
    case QMD_FMT_R5G6B5:
      return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case QMD_FMT_X1R5G5B5:
      return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case QMD_FMT_A1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case QMD_FMT_A4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case QMD_FMT_X8R8G8B8:
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case QMD_FMT_A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    default:
      return {};
  }
}

GLenum QMGL_Compare(std::uint32_t cmp) {
  // NEVER..ALWAYS run in the same order in both.
  if (cmp < 1 || cmp > 8) return GL_ALWAYS;
  // Codes 1 to 8 map by offset. For example, code 4 gives GL_NEVER + 3, which is GL_LEQUAL. Codes
  // 0 and above 8 make the test pass everything.
  return GL_NEVER + (cmp - 1);
}

GLenum QMGL_BlendFactor(std::uint32_t blend) {
  // Codes outside 1 to 11, including 0, become GL_ONE.
  switch (blend) {
    case 1:
      return GL_ZERO;
    case 2:
      return GL_ONE;
    case 3:
      return GL_SRC_COLOR;
    case 4:
      return GL_ONE_MINUS_SRC_COLOR;
    case 5:
      return GL_SRC_ALPHA;
    case 6:
      return GL_ONE_MINUS_SRC_ALPHA;
    case 7:
      return GL_DST_ALPHA;
    case 8:
      return GL_ONE_MINUS_DST_ALPHA;
    case 9:
      return GL_DST_COLOR;
    case 10:
      return GL_ONE_MINUS_DST_COLOR;
    case 11:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

GLenum QMGL_BlendEquation(std::uint32_t op) {
  // Code 1 and any unlisted code add.
  switch (op) {
    case 2:
      return GL_FUNC_SUBTRACT;
    case 3:
      return GL_FUNC_REVERSE_SUBTRACT;
    case 4:
      return GL_MIN;
    case 5:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

GLenum QMGL_PrimitiveMode(std::uint32_t type) {
  switch (type) {
    case QMD_PT_POINTLIST:
      return GL_POINTS;
    case QMD_PT_LINELIST:
      return GL_LINES;
    case QMD_PT_LINESTRIP:
      return GL_LINE_STRIP;
    case QMD_PT_TRIANGLELIST:
      return GL_TRIANGLES;
    case QMD_PT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case QMD_PT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return 0;
  }
}

GLint QMGL_MinFilter(std::uint32_t minFilter, std::uint32_t mipFilter) {
  const bool linear = minFilter >= QMD_TEXF_LINEAR;  // anisotropic and better read as linear
  // Without a mip filter, only the base level is sampled.
  if (mipFilter == QMD_TEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mipFilter == QMD_TEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  // Any mip filter above POINT blends between two levels.
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLint QMGL_MagFilter(std::uint32_t magFilter) {
  return magFilter >= QMD_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
}

GLint QMGL_Wrap(std::uint32_t address) {
  switch (address) {
    case QMD_TADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case QMD_TADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case QMD_TADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case 5:
      return GL_CLAMP_TO_EDGE;  // mirror once
    default:
      return GL_REPEAT;
  }
}

namespace {

GLint Source(std::uint32_t arg) {
  // The mask strips the complement and alpha-replicate modifiers, which Operand handles instead.
  switch (arg & QMD_TA_SELECTMASK) {
    case QMD_TA_DIFFUSE:
      return GL_PRIMARY_COLOR;
    case QMD_TA_TEXTURE:
      return GL_TEXTURE;
    case QMD_TA_TFACTOR:
      return GL_CONSTANT;
    case QMD_TA_SPECULAR:
      return GL_PRIMARY_COLOR;  // vertices carry no specular colour here
    default:
      return GL_PREVIOUS;  // CURRENT, and TEMP which GL lacks
  }
}

GLint Operand(std::uint32_t arg, bool alpha) {
  const bool complement = (arg & QMD_TA_COMPLEMENT) != 0;
  // The alpha half always reads alpha. The colour half reads it only with ALPHAREPLICATE. For
  // example, TEXTURE|COMPLEMENT on the colour half gives GL_ONE_MINUS_SRC_COLOR.
  if (alpha || (arg & QMD_TA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

}  // namespace

// The defaults set before the switch serve the two-argument modes. Each case overrides only what
// differs.
SQMGLCombine QMGL_Combine(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2, bool alpha) {
  SQMGLCombine c;
  auto set = [&](int i, std::uint32_t arg) {
    c.source[i] = Source(arg);
    c.operand[i] = Operand(arg, alpha);
  };
  auto blendBy = [&](GLint source) {
    // The device blends arg1 * a + arg2 * (1 - a); GL interpolates s0 * s2 + s1 * (1 - s2).
    c.mode = GL_INTERPOLATE;
    set(0, arg1);
    set(1, arg2);
    // The alpha of the chosen source is the weight. For example, BLENDTEXTUREALPHA with arg1
    // TEXTURE and arg2 DIFFUSE gives texture * ta + diffuse * (1 - ta).
    c.source[2] = source;
    c.operand[2] = GL_SRC_ALPHA;
  };
  set(0, arg1);
  set(1, arg2);
  // Source 2 is read only by GL_INTERPOLATE.
  c.source[2] = GL_PREVIOUS;
  c.operand[2] = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
  switch (op) {
    case QMD_TOP_DISABLE:  // only the alpha half gets here: pass the alpha on
      c.mode = GL_REPLACE;
      c.source[0] = GL_PREVIOUS;
      c.operand[0] = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
      break;
    case QMD_TOP_SELECTARG1:
      c.mode = GL_REPLACE;
      break;
    case QMD_TOP_SELECTARG2:
      // GL_REPLACE reads only source 0, so arg2 is moved into that slot.
      c.mode = GL_REPLACE;
      set(0, arg2);
      break;
    case QMD_TOP_MODULATE2X:
      c.mode = GL_MODULATE;
      c.scale = 2.0f;
      break;
    case QMD_TOP_MODULATE4X:
      c.mode = GL_MODULATE;
      c.scale = 4.0f;
      break;
    case QMD_TOP_ADD:
    // ADDSMOOTH has no GL counterpart and is done as a plain add.
    case QMD_TOP_ADDSMOOTH:
      c.mode = GL_ADD;
      break;
    case QMD_TOP_ADDSIGNED:
      // GL_ADD_SIGNED gives arg1 + arg2 - 0.5.
      c.mode = GL_ADD_SIGNED;
      break;
    case QMD_TOP_ADDSIGNED2X:
      c.mode = GL_ADD_SIGNED;
      c.scale = 2.0f;
      break;
    case QMD_TOP_SUBTRACT:
      // GL_SUBTRACT gives source 0 minus source 1, which is arg1 - arg2.
      c.mode = GL_SUBTRACT;
      break;
    case QMD_TOP_BLENDDIFFUSEALPHA:
      blendBy(GL_PRIMARY_COLOR);
      break;
    case QMD_TOP_BLENDTEXTUREALPHA:
      blendBy(GL_TEXTURE);
      break;
    case QMD_TOP_BLENDFACTORALPHA:
      blendBy(GL_CONSTANT);
      break;
    case QMD_TOP_BLENDCURRENTALPHA:
      blendBy(GL_PREVIOUS);
      break;
    case QMD_TOP_DOTPRODUCT3:
      // With GL_DOT3_RGBA, the colour result also replaces alpha, so the alpha half's mode goes
      // unused.
      c.mode = alpha ? GL_MODULATE : GL_DOT3_RGBA;
      break;
    default:
      // Unknown ops and MODULATE itself both multiply arg1 by arg2.
      c.mode = GL_MODULATE;
      break;
  }
  return c;
}

void QMGL_Multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
  // The product is built in a local copy, so out may be the same array as a or b, as in
  // QMGL_Multiply(m, n, m).
  float r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      r[i][j] = s;
    }
  std::memcpy(out, r, sizeof(r));
}

void QMGL_Projection(const float projection[4][4], float out[4][4]) {
  // (x, y, z, w) -> (x, y, 2z - w, w), applied after the projection.
  static const float kDepth[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, 0}, {0, 0, -1, 1}};
  // For example, a point on the near plane (z = 0) ends at -w, and one on the far plane (z = w)
  // ends at 2w - w = w.
  QMGL_Multiply(projection, kDepth, out);
}

void QMGL_TextureMatrix(const float matrix[4][4], std::uint32_t flags, bool generated, float out[4][4]) {
  const std::uint32_t count = flags & 0xFF;
  // A count of 0 turns the transform off, so GL gets the identity.
  if (count == 0) {
    static const float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    std::memcpy(out, kIdentity, sizeof(kIdentity));
    return;
  }
  // The device feeds two-float coordinates in as (u, v, 1, 0), GL as
  // (s, t, 0, 1): a 2D offset sits in row 2 of the device's matrix.
  static const float kFromVertex[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}};
  float t[4][4];
  // Generated coordinates already arrive in the device's layout, so the matrix is used as given.
  if (generated)
    std::memcpy(t, matrix, sizeof(t));
  else
    QMGL_Multiply(kFromVertex, matrix, t);
  // GL always divides by q. The device divides by the last counted component
  // only when asked to project.
  const int last = static_cast<int>(count > 4 ? 4 : count) - 1;
  for (int row = 0; row < 4; ++row) {
    // Column 3 becomes GL's q. Without projection it is (0, 0, 0, 1), so q stays the input's w.
    // For example, with count 2 and projected, last is 1: column 1 moves to q and columns 1 and 2
    // are zeroed, so GL yields u / v.
    const float q = (flags & QMD_TTFF_PROJECTED) ? t[row][last] : (row == 3 ? 1.0f : 0.0f);
    if (flags & QMD_TTFF_PROJECTED && last < 3) {
      for (int col = last; col < 3; ++col) t[row][col] = 0.0f;  // only the counted ones survive
    }
    t[row][3] = q;
  }
  std::memcpy(out, t, sizeof(t));
}
