// CQMGUITextButton: a caption in a bitmap font, white normally, blue under
// the pointer, red while pressed. The caption is drawn as a format, so one
// that is to show a percent sign holds it doubled; captions are the
// program's own, never typed text.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMString.h"
#include "engine/gui/QMGUIControl.h"

class IQMFont;

class CQMGUITextButton : public CQMGUIControl {
 public:
  // The font is not owned.
  CQMGUITextButton(CQMGUIElement* parent, std::int32_t id, IQMFont* font, const CQMString& caption,
                   const CQMMath_Rectagle& rect, bool visible);

  // At the owner's position plus the control's, plus (3, 3).
  void Draw(IQMRender* renderer) override;

  // The caption colour of a state; normal for an unknown one.
  static SQMRCColorRGBf GetStateColor(std::int32_t state);
  const CQMString& GetCaption() const { return caption_; }

 protected:
  CQMString caption_;
  IQMFont* font_;
};
