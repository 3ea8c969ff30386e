// Drawing in the logical screen's units: the program's own screen camera
// becomes the renderer's projection and view. An offset moves the picture
// (the full-screen display centres the game's area this way).
#pragma once

#include "engine/render/QMCamera.h"
#include "engine/render/QMRender.h"

inline void QMApplyScreenCamera(IQMRender& renderer, CQMScreenCamera& camera, const CQMVector3* offset = nullptr) {
  renderer.SetProjectionMatrix(&camera);
  renderer.ProjectionMatrixUpdate();
  CQMMatrix view = *camera.GetViewMatrix();
  if (offset) view.Translate(*offset);
  renderer.SetViewMatrix(&view);
  renderer.ViewMatrixUpdate();
}
