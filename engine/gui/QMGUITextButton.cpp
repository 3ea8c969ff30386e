/*
 * A text button draws its caption in a colour chosen by its state, at the owner's position plus
 * its own; it binds no texture and does not use the renderer it is handed.
 */
#include "engine/gui/QMGUITextButton.h"

#include "engine/gui/QMFont.h"

CQMGUITextButton::CQMGUITextButton(CQMGUIElement* parent, std::int32_t id, IQMFont* font,
                                   const CQMString& caption, const CQMMath_Rectagle& rect, bool visible)
    : CQMGUIControl(parent, id, rect, visible), caption_(caption), font_(font) {}

SQMRCColorRGBf CQMGUITextButton::GetStateColor(std::int32_t state) {
  switch (state) {
    case QMGUI_STATE_HOVER:
      return {10.0f / 255.0f, 10.0f / 255.0f, 1.0f, 1.0f};
    case QMGUI_STATE_PRESSED:
      return {1.0f, 0.0f, 0.0f, 1.0f};
    default:
      return {1.0f, 1.0f, 1.0f, 1.0f};
  }
}

void CQMGUITextButton::Draw(IQMRender*) {
  // With no font or no caption nothing is drawn and the font's colour is left as it was.
  if (!font_ || !caption_.GetText()) return;
  font_->SetColor(GetStateColor(state_));
  // Only the owner's own position: text buttons sit in top-level windows.
  const CQMPosition o = owner_ ? owner_->GetPosition() : CQMPosition{};
  font_->DrawText(o.x + x_ + 3, o.y + y_ + 3, caption_.GetText());
}
