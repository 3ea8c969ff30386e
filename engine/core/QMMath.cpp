/*
 * Provides vector and 4x4 matrix math with translation kept in row 3, plus colour packing, bytes
 * per pixel for image formats and primitive counts for vertex counts. It also builds orthographic,
 * perspective and Y-rotation matrices.
 */
#include "engine/core/QMMath.h"

#include <cmath>
#include <cstring>

const CQMVector3 QMVector3Zero{0.0f, 0.0f, 0.0f};
const CQMVector3 QMVector3UnitX{1.0f, 0.0f, 0.0f};
const CQMVector3 QMVector3UnitY{0.0f, 1.0f, 0.0f};
const CQMVector3 QMVector3UnitZ{0.0f, 0.0f, 1.0f};

float CQMVector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

CQMMatrix::CQMMatrix() {
  std::memset(m, 0, sizeof m);
  m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

CQMMatrix CQMMatrix::operator*(const CQMMatrix& other) const {
  CQMMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * other.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

CQMMatrix& CQMMatrix::operator*=(const CQMMatrix& other) {
  // The product is formed in a temporary, so M *= M works.
  const CQMMatrix product = *this * other;
  *this = product;
  return *this;
}

// Prepends a translation: the offset is carried through the upper three rows into row 3, so it
// moves along the matrix's own axes.
void CQMMatrix::Translate(const CQMVector3& v) {
  for (int c = 0; c < 3; ++c) m[3][c] += v.x * m[0][c] + v.y * m[1][c] + v.z * m[2][c];
}

bool CQMMatrix::operator==(const CQMMatrix& other) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m[i][j] != other.m[i][j]) return false;
  return true;
}

// Example: 1.0 packs to 0xFF, and 0.5 gives 127 since 127.5 truncates. 1.2 gives 306, whose low
// byte is 0x32.
std::uint32_t SQMRCColorRGBf::Pack() const {
  auto channel = [](float f) {
    // Truncate toward zero, keep the low byte (out-of-range input wraps).
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(f * 255.0f)) & 0xFFu;
  };
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

int QMIMG_BytesPerPixel(std::int32_t format) {
  switch (format) {
    case QMIMG_X1R5G5B5:
    case QMIMG_R5G6B5:
    case QMIMG_A1R5G5B5:
    case QMIMG_A4R4G4B4:
      return 2;
    case QMIMG_R8G8B8:
      return 3;
    case QMIMG_X8R8G8B8:
    case QMIMG_A8R8G8B8:
      return 4;
    default:
      return 0;
  }
}

// Returns -1 for a negative count, an unknown type or a count the type cannot use. Six vertices
// give 3 lines, 2 list triangles or 4 strip triangles, while 4 vertices make no triangle list.
std::int32_t QMRC_GetPrimitiveCount(std::int32_t type, std::int32_t n) {
  if (n < 0) return -1;
  switch (type) {
    case QMRC_PT_POINTLIST:
      return n;
    case QMRC_PT_LINELIST:
      return n % 2 == 0 ? n / 2 : -1;
    case QMRC_PT_LINESTRIP:
      return n >= 2 ? n - 1 : -1;
    case QMRC_PT_TRIANGLELIST:
      return n >= 3 && n % 3 == 0 ? n / 3 : -1;
    case QMRC_PT_TRIANGLESTRIP:
    case QMRC_PT_TRIANGLEFAN:
      return n >= 3 ? n - 2 : -1;
    default:
      return -1;
  }
}

// Maps x from l..r and y from b..t onto -1..1, and z from zn..zf onto 0..1.
CQMMatrix QMMatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  CQMMatrix o;
  o.m[0][0] = 2.0f / (r - l);
  o.m[1][1] = 2.0f / (t - b);
  o.m[2][2] = 1.0f / (zf - zn);
  o.m[3][0] = (l + r) / (l - r);
  o.m[3][1] = (t + b) / (b - t);
  o.m[3][2] = zn / (zn - zf);
  o.m[3][3] = 1.0f;
  return o;
}

// m[2][3] = 1 copies z into w, so after the divide z maps zn to 0 and zf to 1.
CQMMatrix QMMatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  CQMMatrix p;
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  p.m[0][0] = yScale / aspect;
  p.m[1][1] = yScale;
  p.m[2][2] = zf / (zf - zn);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -zn * zf / (zf - zn);
  p.m[3][3] = 0.0f;
  return p;
}

CQMMatrix QMMatrixRotationY(float angle) {
  CQMMatrix y;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  y.m[0][0] = c;
  y.m[0][2] = -s;
  y.m[2][0] = s;
  y.m[2][2] = c;
  return y;
}

CQMVector3 QMVec3Normalize(const CQMVector3& v) {
  const float len = v.Length();
  // A zero vector returns zero rather than dividing by its length.
  if (len == 0.0f) return QMVector3Zero;
  return v * (1.0f / len);
}
