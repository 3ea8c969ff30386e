// CQMGUIToggleButton: an image button with a second set of pictures used
// while its on flag is set. The owner sets and clears the flag itself. It
// draws no caption.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMString.h"
#include "engine/gui/QMGUIControl.h"
#include "engine/gui/QMGUIImage.h"

class IQMFont;
class IQMRCTextureContainer;

struct SQMGUIToggleButtonStyle {
  std::int32_t texture = -1;
  SQMGUIImage normal;
  SQMGUIImage normalOn;
  SQMGUIImage hover;
  SQMGUIImage hoverOn;
  SQMGUIImage pressed;
  SQMGUIImage pressedOn;
};

class CQMGUIToggleButton : public CQMGUIControl {
 public:
  CQMGUIToggleButton(CQMGUIElement* parent, std::int32_t id, IQMFont* font, const CQMString& caption,
                     const CQMMath_Rectagle& rect, const SQMGUIToggleButtonStyle& style, bool visible);
  ~CQMGUIToggleButton() override;

  void Draw(IQMRender* renderer) override;

  const SQMGUIToggleButtonStyle& GetStyle() const { return style_; }
  // In style order: normal, normal on, hover, hover on, pressed, pressed on.
  const SQMGUIImageCoordinates& GetCoordinates(int look) const { return coordinates_[look]; }

  bool on = false;

 protected:
  const SQMGUIImage& Image(int look) const;

  SQMGUIToggleButtonStyle style_;
  SQMGUIImageCoordinates coordinates_[6];
  SQMRCColorRGBf captionColor_{1.0f, 1.0f, 1.0f, 1.0f};
  IQMRCTextureContainer* textures_ = nullptr;
  CQMString caption_;
  IQMFont* font_;
};
