/*
 * An image button draws one of three pictures chosen by its state each frame, using coordinates
 * computed once in the constructor from the texture's size at that time; it holds a texture
 * reference from construction to destruction and shows its caption only while hovered.
 */
#include "engine/gui/QMGUIImageButton.h"

#include "engine/gui/QMFont.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/render/QMRCTextureContainer.h"

// textures_ reads desktop_, which the CQMGUIControl base has to have set, since bases are built
// before members; with no container every coordinate set stays zero and no reference is taken.
CQMGUIImageButton::CQMGUIImageButton(CQMGUIElement* parent, std::int32_t id, IQMFont* font,
                                     const CQMString& caption, const CQMMath_Rectagle& rect,
                                     const SQMGUIImageButtonStyle& style, bool visible)
    : CQMGUIControl(parent, id, rect, visible),
      style_(style),
      textures_(QMGUITextureContainer(desktop_)),
      caption_(caption),
      font_(font) {
  coordinates_[0] = QMGUIImageCoordinates(textures_, style_.texture, style_.normal);
  coordinates_[1] = QMGUIImageCoordinates(textures_, style_.texture, style_.hover);
  coordinates_[2] = QMGUIImageCoordinates(textures_, style_.texture, style_.pressed);
  if (textures_ && style_.texture != -1) textures_->AddRefTexture(style_.texture);
}

CQMGUIImageButton::~CQMGUIImageButton() {
  if (textures_ && style_.texture != -1) textures_->ReleaseTexture(style_.texture);
}

void CQMGUIImageButton::Draw(IQMRender* renderer) {
  const CQMPosition a = desktop_ ? desktop_->GetAbsolutePosition(this) : GetAbsolutePosition();
  const CQMMath_Rectagle rect{a.x, a.y, width_, height_};
  if (font_) font_->SetColor(captionColor_);
  // Stage 0 is unbound before drawing, so a state matching no case draws nothing and leaves no
  // texture bound.
  if (textures_) textures_->BindTexture(0, -1);
  switch (state_) {
    case QMGUI_STATE_NORMAL:
      QMGUIDrawImage(renderer, textures_, style_.texture, style_.normal, coordinates_[0], rect);
      break;
    case QMGUI_STATE_HOVER:
      QMGUIDrawImage(renderer, textures_, style_.texture, style_.hover, coordinates_[1], rect);
      // The caption is the program's own text, drawn as a format.
      if (font_ && caption_.GetText()) font_->DrawText(a.x + 3, a.y + 3, caption_.GetText());
      break;
    case QMGUI_STATE_PRESSED:
      QMGUIDrawImage(renderer, textures_, style_.texture, style_.pressed, coordinates_[2], rect);
      break;
    default:
      break;
  }
}
