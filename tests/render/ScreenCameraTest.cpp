/*
 * A screen camera maps pixel coordinates to clip space: corner 0,0 goes to -1,1 and width,height
 * to 1,-1, with depth 0 inside 0..1. The view matrix flips y and shifts by the height. A new size
 * or depth range is stored but only rebuilt into the matrices by Update.
 */
#include "engine/render/QMCamera.h"

#include <gtest/gtest.h>

namespace {

// p * view * projection, then the perspective divide.
CQMVector3 ToClip(IQMCamera& camera, float x, float y, float z) {
  const CQMMatrix m = *camera.GetViewMatrix() * *camera.GetProjectionMatrix();
  const float in[4] = {x, y, z, 1.0f};
  float out[4] = {};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) out[c] += in[k] * m.m[k][c];
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(QMScreenCamera, PixelCornersLandOnScreenCorners) {
  CQMScreenCamera camera(256.0f, 210.0f, -100.0f, 100.0f);
  const struct {
    float x, y, clipX, clipY;
  } cases[] = {{0, 0, -1, 1}, {256, 210, 1, -1}, {256, 0, 1, 1}, {128, 105, 0, 0}};
  for (const auto& c : cases) {
    const CQMVector3 p = ToClip(camera, c.x, c.y, 0.0f);
    EXPECT_NEAR(p.x, c.clipX, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.clipY, 1e-5f) << c.x << "," << c.y;
    // z 0 sits inside the 0..1 depth range of the device.
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LE(p.z, 1.0f);
  }
  // View m[1][1] = -1 flips y, and m[3][1] = 210 shifts it back, so pixel row 0 becomes the top
  // edge.
  EXPECT_EQ(camera.GetViewMatrix()->m[1][1], -1.0f);
  EXPECT_EQ(camera.GetViewMatrix()->m[3][1], 210.0f);
}

TEST(QMScreenCamera, NewSizeTakesEffectOnUpdate) {
  CQMScreenCamera camera(640.0f, 480.0f, 1.0f, 1000.0f);
  camera.SetSize(320.0f, 240.0f);
  camera.SetDepthRange(-100.0f, 100.0f);
  // After SetSize and before Update, the view still holds the old height 480.
  EXPECT_EQ(camera.GetViewMatrix()->m[3][1], 480.0f);
  camera.Update();
  EXPECT_EQ(camera.GetViewMatrix()->m[3][1], 240.0f);
  const CQMVector3 p = ToClip(camera, 320.0f, 240.0f, 0.0f);
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, -1.0f, 1e-5f);
  EXPECT_EQ(camera.GetDirection().z, 1.0f);
}

}  // namespace
