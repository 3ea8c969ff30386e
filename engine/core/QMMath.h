// The small value types that cross the program/plug-in boundary by value.
// Field order and widths are part of the renderer's calling contract.
//
// Matrices are row-major with the row-vector convention: p' = p * M, and an
// affine matrix keeps its translation in row 3.
#pragma once

#include <cstdint>

struct CQMPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct CQMMath_Rectagle {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // The last pixel inside the rectangle.
  CQMPosition GetLastCorner() const { return {x + width - 1, y + height - 1}; }
};

struct CQMVector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  CQMVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  CQMVector3 operator+(const CQMVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  CQMVector3 operator-(const CQMVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  float Dot(const CQMVector3& o) const { return x * o.x + y * o.y + z * o.z; }
  float Length() const;
};

extern const CQMVector3 QMVector3Zero;
extern const CQMVector3 QMVector3UnitX;
extern const CQMVector3 QMVector3UnitY;
extern const CQMVector3 QMVector3UnitZ;

class CQMMatrix {
public:
  CQMMatrix();  // identity
  CQMMatrix(const CQMMatrix&) = default;
  CQMMatrix& operator=(const CQMMatrix&) = default;

  CQMMatrix operator*(const CQMMatrix& other) const;
  CQMMatrix& operator*=(const CQMMatrix& other);  // this = this * other
  // this = T(v) * this: moves along the matrix's own axes.
  void Translate(const CQMVector3& v);
  bool operator==(const CQMMatrix& other) const;

  float m[4][4];
};

struct SQMRCColorRGBf {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // a << 24 | r << 16 | g << 8 | b; each channel * 255 truncated, low 8 bits kept.
  std::uint32_t Pack() const;
};

struct SQMRCUVCoordinate {
  float u = 0.0f;
  float v = 0.0f;
};

struct SQMRCRenderProperties {
  std::int32_t width = 0;   // back buffer
  std::int32_t height = 0;
  std::int32_t fullScreen = 0;  // a bool in a 32-bit word: only the low byte counts
  std::uint32_t reserved[3] = {0, 0, 0};  // stored by the renderer, never read by it

  bool IsFullScreen() const { return (fullScreen & 0xFF) != 0; }
};
static_assert(sizeof(SQMRCRenderProperties) == 24, "six 32-bit words");

enum EQMIMG_Format : std::int32_t {
  QMIMG_NONE = 0,
  QMIMG_X1R5G5B5 = 1,
  QMIMG_R5G6B5 = 2,
  QMIMG_R8G8B8 = 3,
  QMIMG_X8R8G8B8 = 4,
  QMIMG_A1R5G5B5 = 5,
  QMIMG_A4R4G4B4 = 6,
  QMIMG_A8R8G8B8 = 7,
};
constexpr int QMIMG_FORMAT_COUNT = 8;

// 0 for any value outside 1..7.
int QMIMG_BytesPerPixel(std::int32_t format);

// The values equal the graphics device's own primitive-type codes.
enum EQMRC_PrimitiveType : std::int32_t {
  QMRC_PT_POINTLIST = 1,
  QMRC_PT_LINELIST = 2,
  QMRC_PT_LINESTRIP = 3,
  QMRC_PT_TRIANGLELIST = 4,
  QMRC_PT_TRIANGLESTRIP = 5,
  QMRC_PT_TRIANGLEFAN = 6,
};

// Primitives assembled from n elements, or -1 when type and count do not fit.
std::int32_t QMRC_GetPrimitiveCount(std::int32_t type, std::int32_t n);

// Projection and rotation helpers of the device's math library, left-handed,
// with the device's 0..1 depth range.
CQMMatrix QMMatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                                   float zFar);
CQMMatrix QMMatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
CQMMatrix QMMatrixRotationY(float angle);
// A zero vector stays zero.
CQMVector3 QMVec3Normalize(const CQMVector3& v);
