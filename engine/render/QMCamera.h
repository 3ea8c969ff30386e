// Cameras hand the renderer its view and projection matrices.
//
// CQMScreenCamera draws in pixels: origin top-left, y growing downwards, one
// unit per pixel of a width x height screen. Both the plug-in and the program
// keep one, so it lives here, header-only, on the matrix helpers of the core.
#pragma once

#include "engine/core/QMMath.h"

class IQMCamera {
public:
  virtual ~IQMCamera() = default;
  virtual const CQMMatrix* GetViewMatrix() = 0;
  virtual const CQMMatrix* GetProjectionMatrix() = 0;
  virtual CQMVector3 GetPosition() = 0;
  virtual CQMVector3 GetDirection() = 0;
};

class CQMScreenCamera : public IQMCamera {
public:
  CQMScreenCamera(float width, float height, float zNear, float zFar)
      : width_(width), height_(height), near_(zNear), far_(zFar) {
    Update();
  }

  const CQMMatrix* GetViewMatrix() override { return &view_; }
  const CQMMatrix* GetProjectionMatrix() override { return &projection_; }
  CQMVector3 GetPosition() override { return {0.0f, 0.0f, 0.0f}; }
  CQMVector3 GetDirection() override { return {0.0f, 1.0f, 1.0f}; }

  // Takes effect at the next Update.
  void SetSize(float width, float height) {
    width_ = width;
    height_ = height;
  }
  void SetDepthRange(float zNear, float zFar) {
    near_ = zNear;
    far_ = zFar;
  }

  void Update() {
    view_ = CQMMatrix();
    // A pixel row y becomes height - y, so y grows downwards on screen.
    view_.m[1][1] = -1.0f;
    view_.m[3][1] = height_;
    projection_ = QMMatrixOrthoOffCenterLH(0.0f, width_, 0.0f, height_, near_, far_);
  }

  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  float GetNear() const { return near_; }
  float GetFar() const { return far_; }

private:
  CQMMatrix view_;
  CQMMatrix projection_;
  float width_;
  float height_;
  float near_;
  float far_;
};
