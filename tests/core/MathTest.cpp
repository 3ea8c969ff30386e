/*
 * Checks the core math helpers against hand-worked numbers. It covers the last corner of a
 * rectangle, primitive counts per topology, bytes per pixel per format and float-to-integer colour
 * packing. It also covers the 4x4 matrix product and translation, and the projection and rotation
 * builders. A local row-vector transform with a perspective divide pushes points through the
 * matrices, so the results can be checked in clip space.
 */
#include "engine/core/QMMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The last corner is x + w - 1, y + h - 1: a 1x1 rectangle's last corner is its origin, and zero
// width gives x - 1 = 9.
TEST(QMMath, RectangleLastCorner) {
  CQMMath_Rectagle one{10, 20, 1, 1};
  EXPECT_EQ(one.GetLastCorner().x, 10);
  EXPECT_EQ(one.GetLastCorner().y, 20);
  CQMMath_Rectagle empty{10, 20, 0, 5};
  EXPECT_EQ(empty.GetLastCorner().x, 9);
  EXPECT_EQ(empty.GetLastCorner().y, 24);
}

// A count of -1 marks a vertex count that does not fit the topology. Six line-list vertices make 3
// lines and five are refused. A line strip needs two vertices, and 2 give 1 line. A triangle list
// needs a positive multiple of three, so 0 is refused while a point list of 0 gives 0. Four strip
// vertices give 2 triangles, and a fan of 3 gives 1. Unknown types 0 and 7, and negative counts,
// are refused.
TEST(QMMath, PrimitiveCount) {
  struct Case {
    std::int32_t type, n, want;
  } cases[] = {
      {QMRC_PT_POINTLIST, 0, 0},      {QMRC_PT_POINTLIST, 7, 7},      {QMRC_PT_LINELIST, 5, -1},
      {QMRC_PT_LINELIST, 6, 3},       {QMRC_PT_LINESTRIP, 1, -1},     {QMRC_PT_LINESTRIP, 2, 1},
      {QMRC_PT_TRIANGLELIST, 4, -1},  {QMRC_PT_TRIANGLELIST, 0, -1},  {QMRC_PT_TRIANGLELIST, 9, 3},
      {QMRC_PT_TRIANGLESTRIP, 4, 2},  {QMRC_PT_TRIANGLESTRIP, 2, -1}, {QMRC_PT_TRIANGLEFAN, 3, 1},
      {0, 3, -1},                     {7, 3, -1},                     {QMRC_PT_POINTLIST, -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QMRC_GetPrimitiveCount(c.type, c.n), c.want) << "type " << c.type << " n " << c.n;
}

TEST(QMMath, BytesPerPixel) {
  // Formats 0 to 7 each have a size; format 0 and anything outside that range give 0.
  const int want[] = {0, 2, 2, 3, 4, 2, 2, 4};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(QMIMG_BytesPerPixel(f), want[f]) << f;
  EXPECT_EQ(QMIMG_BytesPerPixel(8), 0);
  EXPECT_EQ(QMIMG_BytesPerPixel(-1), 0);
}

TEST(QMMath, ColourPacking) {
  // Each channel is scaled by 255 and truncated, packed with alpha in the top byte, then red,
  // green, blue. Here 0.5 gives 127 = 0x7F; below, 0.17 gives 43.35, truncated to 0x2B, and 0.086
  // gives 21.93, truncated to 0x15; 2.0 gives 510 = 0x1FE, whose low byte is FE.
  EXPECT_EQ((SQMRCColorRGBf{1.0f, 0.5f, 0.0f, 1.0f}).Pack(), 0xFFFF7F00u);
  EXPECT_EQ((SQMRCColorRGBf{0.17f, 0.086f, 0.086f, 0.0f}).Pack(), 0x002B1515u);
  // Only the low 8 bits of each truncated channel are kept.
  EXPECT_EQ((SQMRCColorRGBf{2.0f, 0.0f, 0.0f, 0.0f}).Pack(), 0x00FE0000u);
}

// Entries 1 to 16 row by row, so the matrix is not symmetric and a product taken in the wrong
// order or transposed would show.
CQMMatrix Sample() {
  CQMMatrix a;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a.m[i][j] = static_cast<float>(i * 4 + j + 1);
  return a;
}

TEST(QMMath, MatrixProductAndTranslation) {
  const CQMMatrix a = Sample();
  const CQMMatrix identity;
  EXPECT_TRUE(a * identity == a);
  EXPECT_TRUE(identity * a == a);

  // Multiplying a matrix into itself uses a temporary.
  CQMMatrix sq = a;
  sq *= sq;
  const CQMMatrix expected = a * a;
  EXPECT_TRUE(sq == expected);
  // Entry [0][0] is row 0 of a times column 0 of a.
  EXPECT_FLOAT_EQ(expected.m[0][0], 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);

  CQMMatrix t;
  t.Translate({1, 2, 3});
  // Translation lands in row 3, the row-vector convention the local TransformPoint also uses.
  EXPECT_FLOAT_EQ(t.m[3][0], 1);
  EXPECT_FLOAT_EQ(t.m[3][1], 2);
  EXPECT_FLOAT_EQ(t.m[3][2], 3);
  EXPECT_FLOAT_EQ(t.m[3][3], 1);

  // Local translation equals T(v) * M for an affine M.
  CQMMatrix affine = a;
  // Zeroing the last column and setting m[3][3] to 1 makes the sample affine, which the T(v) * M
  // identity needs.
  affine.m[0][3] = affine.m[1][3] = affine.m[2][3] = 0;
  affine.m[3][3] = 1;
  CQMMatrix m = affine;
  m.Translate({2, -1, 0.5f});
  CQMMatrix tv;
  tv.m[3][0] = 2;
  tv.m[3][1] = -1;
  tv.m[3][2] = 0.5f;
  EXPECT_TRUE(m == tv * affine);
}

// Row-vector transform of a point with the perspective divide.
CQMVector3 TransformPoint(const CQMVector3& p, const CQMMatrix& m) {
  float out[4];
  // Column c of the result is the dot product of (x, y, z, 1) with column c of m; out[3] is the w
  // used for the divide.
  for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(QMMath, ProjectionHelpersMapToClipSpace) {
  // The screen camera: 0..256 x 0..210 onto -1..1, near plane to depth 0.
  const CQMMatrix ortho = QMMatrixOrthoOffCenterLH(0, 256, 0, 210, -100, 100);
  struct Case {
    CQMVector3 in, out;
  } cases[] = {{{0, 0, -100}, {-1, -1, 0}}, {{256, 210, 100}, {1, 1, 1}}, {{128, 105, 0}, {0, 0, 0.5f}}};
  // The near corner maps to (-1, -1, 0), the far corner to (1, 1, 1), and the centre at z = 0 to
  // depth 0.5.
  for (const Case& c : cases) {
    const CQMVector3 r = TransformPoint(c.in, ortho);
    EXPECT_NEAR(r.x, c.out.x, 1e-6);
    EXPECT_NEAR(r.y, c.out.y, 1e-6);
    EXPECT_NEAR(r.z, c.out.z, 1e-6);
  }

  const CQMMatrix persp = QMMatrixPerspectiveFovLH(3.14159265f / 4, 1.0f, 1.0f, 10000.0f);
  // The near plane at distance 1 maps to depth 0 and the far plane at 10000 to depth 1.
  EXPECT_NEAR(TransformPoint({0, 0, 1}, persp).z, 0.0f, 1e-6);
  EXPECT_NEAR(TransformPoint({0, 0, 10000}, persp).z, 1.0f, 1e-5);
  // At distance 1 the top of the 45-degree view is tan(22.5 deg).
  EXPECT_NEAR(TransformPoint({0, std::tan(3.14159265f / 8), 1}, persp).y, 1.0f, 1e-5);

  // A quarter turn about Y, checked on the unit X axis; a zero angle must give exactly the
  // identity.
  const CQMMatrix rot = QMMatrixRotationY(3.14159265f / 2);
  const CQMVector3 x = TransformPoint(QMVector3UnitX, rot);  // +x turns to -z (left-handed)
  EXPECT_NEAR(x.x, 0, 1e-6);
  EXPECT_NEAR(x.z, -1, 1e-6);
  EXPECT_TRUE(QMMatrixRotationY(0) == CQMMatrix());
}

TEST(QMMath, VectorHelpers) {
  // Each component is divided by the length sqrt(2), giving about 0.7071.
  const CQMVector3 n = QMVec3Normalize({1, -1, 0});
  EXPECT_NEAR(n.x, 0.70710678f, 1e-6);
  EXPECT_NEAR(n.y, -0.70710678f, 1e-6);
  EXPECT_NEAR(n.Length(), 1.0f, 1e-6);
  // The zero vector normalises to zero instead of dividing by its zero length.
  const CQMVector3 zero = QMVec3Normalize(QMVector3Zero);
  EXPECT_EQ(zero.x, 0.0f);
  const CQMVector3 s = QMVector3UnitY * 3.0f;
  EXPECT_EQ(s.y, 3.0f);
  EXPECT_EQ(QMVector3UnitZ.z, 1.0f);
}

}  // namespace
