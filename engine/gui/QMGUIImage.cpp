/*
 * Helpers for the image and toggle buttons: QMGUIImageCoordinates turns a pixel rectangle into
 * texture coordinates, which the buttons compute once at construction, QMGUIDrawImage draws with
 * those coordinates each frame, and QMGUITextureContainer finds the container both use.
 */
#include "engine/gui/QMGUIImage.h"

#include "engine/gui/QMGUIDesktop.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"

SQMGUIImageCoordinates QMGUIImageCoordinates(IQMRCTextureContainer* textures, std::int32_t texture,
                                             const SQMGUIImage& image) {
  SQMGUIImageCoordinates c;
  if (!image.present || !textures) return c;
  const float w = static_cast<float>(textures->GetTextureWidth(texture));
  const float h = static_cast<float>(textures->GetTextureHeight(texture));
  if (w <= 0.0f || h <= 0.0f) return c;
  // Example: x 0 and width 32 on a 128-pixel-wide texture give u from 0.5/128, about 0.004, to
  // 32/128 = 0.25; the start is moved half a pixel so it lands on the first pixel's centre.
  c.topLeft = {(image.x + 0.5f) / w, (image.y + 0.5f) / h};
  c.bottomRight = {static_cast<float>(image.x + image.width) / w,
                   static_cast<float>(image.y + image.height) / h};
  return c;
}

void QMGUIDrawImage(IQMRender* renderer, IQMRCTextureContainer* textures, std::int32_t texture,
                    const SQMGUIImage& image, const SQMGUIImageCoordinates& coordinates,
                    const CQMMath_Rectagle& rect) {
  if (!image.present || !renderer) return;
  if (textures) textures->BindTexture(0, texture);
  renderer->DrawRectagle2D(rect, coordinates.topLeft, coordinates.bottomRight);
  if (textures) textures->BindTexture(0, -1);
}

IQMRCTextureContainer* QMGUITextureContainer(const CQMGUIDesktop* desktop) {
  IQMRender* renderer = desktop ? desktop->GetRenderer() : nullptr;
  return renderer ? renderer->GetTextureContainer() : nullptr;
}
