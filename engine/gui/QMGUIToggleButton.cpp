/*
 * A toggle button keeps six pictures, a plain and an on version for each of normal, hover and
 * pressed; the constructor computes all six coordinate sets once and takes a texture reference,
 * and Draw picks a picture from the state and the on flag.
 */
#include "engine/gui/QMGUIToggleButton.h"

#include "engine/gui/QMFont.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/render/QMRCTextureContainer.h"

CQMGUIToggleButton::CQMGUIToggleButton(CQMGUIElement* parent, std::int32_t id, IQMFont* font,
                                       const CQMString& caption, const CQMMath_Rectagle& rect,
                                       const SQMGUIToggleButtonStyle& style, bool visible)
    : CQMGUIControl(parent, id, rect, visible),
      style_(style),
      textures_(QMGUITextureContainer(desktop_)),
      caption_(caption),
      font_(font) {
  for (int look = 0; look < 6; ++look) {
    coordinates_[look] = QMGUIImageCoordinates(textures_, style_.texture, Image(look));
  }
  if (textures_ && style_.texture != -1) textures_->AddRefTexture(style_.texture);
}

CQMGUIToggleButton::~CQMGUIToggleButton() {
  if (textures_ && style_.texture != -1) textures_->ReleaseTexture(style_.texture);
}

// Any look outside 0 to 4 falls through to pressedOn.
const SQMGUIImage& CQMGUIToggleButton::Image(int look) const {
  switch (look) {
    case 0:
      return style_.normal;
    case 1:
      return style_.normalOn;
    case 2:
      return style_.hover;
    case 3:
      return style_.hoverOn;
    case 4:
      return style_.pressed;
    default:
      return style_.pressedOn;
  }
}

void CQMGUIToggleButton::Draw(IQMRender* renderer) {
  if (font_) font_->SetColor(captionColor_);
  if (textures_) textures_->BindTexture(0, -1);
  // A state outside the range draws nothing but still leaves stage 0 unbound and the font colour
  // set.
  if (state_ < QMGUI_STATE_NORMAL || state_ > QMGUI_STATE_PRESSED) return;
  // State times two picks the pair and on adds one: state value 1 with on set gives look 3, whose
  // picture is hoverOn.
  const int look = state_ * 2 + (on ? 1 : 0);
  const CQMPosition a = desktop_ ? desktop_->GetAbsolutePosition(this) : GetAbsolutePosition();
  QMGUIDrawImage(renderer, textures_, style_.texture, Image(look), coordinates_[look],
                 CQMMath_Rectagle{a.x, a.y, width_, height_});
}
