// The pictures of image and toggle buttons: pixel rectangles of one texture.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"

class CQMGUIDesktop;
class IQMRender;
class IQMRCTextureContainer;

struct SQMGUIImage {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool present = false;
};

// Corners of an image in texture coordinates: the top-left pixel's centre
// and the far edge of the bottom-right pixel.
struct SQMGUIImageCoordinates {
  SQMRCUVCoordinate topLeft;
  SQMRCUVCoordinate bottomRight;
};

// Zero for an image that is not present, or when the texture has no size.
SQMGUIImageCoordinates QMGUIImageCoordinates(IQMRCTextureContainer* textures, std::int32_t texture,
                                             const SQMGUIImage& image);

// Draws a present image over rect with the texture on stage 0, then leaves
// stage 0 unbound.
void QMGUIDrawImage(IQMRender* renderer, IQMRCTextureContainer* textures, std::int32_t texture,
                    const SQMGUIImage& image, const SQMGUIImageCoordinates& coordinates,
                    const CQMMath_Rectagle& rect);

// The texture container of the desktop's renderer, or null.
IQMRCTextureContainer* QMGUITextureContainer(const CQMGUIDesktop* desktop);
