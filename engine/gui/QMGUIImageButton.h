// CQMGUIImageButton: pictures for the normal, hover and pressed looks, and a
// caption shown while hovered. Holds one reference on its texture.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMString.h"
#include "engine/gui/QMGUIControl.h"
#include "engine/gui/QMGUIImage.h"

class IQMFont;
class IQMRCTextureContainer;

struct SQMGUIImageButtonStyle {
  std::int32_t texture = -1;
  SQMGUIImage normal;
  SQMGUIImage hover;
  SQMGUIImage pressed;
};

class CQMGUIImageButton : public CQMGUIControl {
 public:
  // The font is not owned. The texture container comes from the desktop's
  // renderer.
  CQMGUIImageButton(CQMGUIElement* parent, std::int32_t id, IQMFont* font, const CQMString& caption,
                    const CQMMath_Rectagle& rect, const SQMGUIImageButtonStyle& style, bool visible);
  ~CQMGUIImageButton() override;

  void Draw(IQMRender* renderer) override;

  const SQMGUIImageButtonStyle& GetStyle() const { return style_; }
  // 0 normal, 1 hover, 2 pressed.
  const SQMGUIImageCoordinates& GetCoordinates(int look) const { return coordinates_[look]; }

 protected:
  SQMGUIImageButtonStyle style_;
  SQMGUIImageCoordinates coordinates_[3];
  SQMRCColorRGBf captionColor_{1.0f, 1.0f, 1.0f, 1.0f};
  IQMRCTextureContainer* textures_ = nullptr;
  CQMString caption_;
  IQMFont* font_;
};
