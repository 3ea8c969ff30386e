/*
 * Builds the game's control bar and off-screen text menu as child controls of one GUI element and
 * turns their clicks into actions. The constructor creates the text buttons and loads the panel
 * material and skin textures. It then creates the image and toggle buttons from the layout table,
 * which needs the skin ids already set. HandleEvent plays the hover sound and changes the sound
 * and music volumes in place. It routes STOP and EXIT through a two-click arming step and forwards
 * the other known ids to the owner. Draw runs once a frame and counts down the arming.
 */
#include "game/LinesControlPanel.h"

#include <cstring>
#include <new>

#include "assets/LinesLayout.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/gui/QMGUIImageButton.h"
#include "engine/gui/QMGUITextButton.h"
#include "engine/gui/QMGUIToggleButton.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"
#include "game/LinesGame.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesSoundEffects.h"

namespace {

using LinesLayout::kButtonCount;
using LinesLayout::kButtons;

// buttons_ is a fixed array of sixteen, so this ties the layout's count to that array and to
// kButtonCommand.
static_assert(kButtonCount == 16, "the panel holds sixteen image and toggle buttons");

// Command id of each button, by its index in the layout's table.
constexpr std::int32_t kButtonCommand[kButtonCount] = {
    LC_PAUSE,    LC_PLAY,       LC_STOP,     LC_EXIT,       LC_TO_TRAY, LC_MINIMIZE, LC_FULLSCREEN, LC_HELP,
    LC_SOUND_UP, LC_SOUND_DOWN, LC_MUSIC_UP, LC_MUSIC_DOWN, LC_ZOOM_1X, LC_ZOOM_2X,  LC_PREV,       LC_NEXT,
};

// The order the bar's buttons join the panel in; PREV and NEXT follow.
constexpr int kBarOrder[] = {
    LinesLayout::kButtonPause,
    LinesLayout::kButtonPlay,
    LinesLayout::kButtonStop,
    LinesLayout::kButtonExit,
    LinesLayout::kButtonSoundVolumeUp,
    LinesLayout::kButtonSoundVolumeDown,
    LinesLayout::kButtonMusicVolumeUp,
    LinesLayout::kButtonMusicVolumeDown,
    LinesLayout::kButtonMinimize,
    LinesLayout::kButtonToTrayicon,
    LinesLayout::kButtonFullscreenToggle,
    LinesLayout::kButtonHelpAndCredits,
    LinesLayout::kButtonZoom1x,
    LinesLayout::kButtonZoom2x,
};

// One entry of the text menu. When added is false (Debug and Credits), the button is created and
// owned here but not made a child.
struct STextButton {
  const char* caption;
  std::int32_t id;
  std::int32_t y;
  bool added;
};
// The text menu, in creation order. It lies right of every screen width.
constexpr std::int32_t kTextButtonX = 400;
constexpr std::int32_t kTextButtonWidth = 80;
constexpr std::int32_t kTextButtonHeight = 20;
constexpr STextButton kTextButtons[CLinesControlPanel::kTextButtonCount] = {
    {"Start", LC_PLAY, 6, true},           {"Multiplayer", LC_MULTIPLAYER, 36, true},
    {"Highscore", LC_HIGHSCORE, 66, true}, {"Options", LC_OPTIONS, 96, true},
    {"Debug", LC_DEBUG, 186, false},       {"Credits", LC_CREDITS, 96, false},
    {"Exit", LC_EXIT, 126, true},
};

// Each volume click moves the level by one tenth.
constexpr float kVolumeStep = 0.1f;

SQMGUIImage Image(const LinesLayout::SRect& r) {
  return SQMGUIImage{r.x, r.y, r.w, r.h, true};
}

CQMMath_Rectagle Rect(const LinesLayout::SRect& r) {
  return CQMMath_Rectagle{r.x, r.y, r.w, r.h};
}

}  // namespace

CLinesControlPanel::CLinesControlPanel(CQMGUIElement* parent, IQMFont* font, CLinesSoundEffects* sounds,
                                       CLinesMusicPlayer* music)
    : CQMGUIChildElement(parent, -1, 0, 0, kWidth, kHeight, true),
      sounds_(sounds ? sounds : CLinesSoundEffects::GetInstance()),
      music_(music ? music : CLinesMusicPlayer::GetInstance()) {
  CreateTextButtons(font);
  // If desktop_ or the renderer is missing, no material or textures are made and their ids stay
  // -1, which the destructor then skips.
  IQMRender* renderer = desktop_ ? desktop_->GetRenderer() : nullptr;
  IQMRCMaterialContainer* materials = renderer ? renderer->GetMaterialContainer() : nullptr;
  IQMRCTextureContainer* textures = renderer ? renderer->GetTextureContainer() : nullptr;
  if (materials) {
    const SQMRCColorRGBf white{1.0f, 1.0f, 1.0f, 1.0f};
    material_ = materials->AddMaterial(white, white, white, 0);
  }
  if (textures) {
    texture_ = textures->LoadTexture(0, CQMRCTextureID("textures\\", "QMDummy.tga"));
    mainSkin_ = textures->LoadTexture(0, CQMRCTextureID("textures/", "Z7_Main.tga"));
    highscoreSkin_ = textures->LoadTexture(0, CQMRCTextureID("textures/", "Z7_Highscore.tga"));
  }
  // Runs after the textures load, because each image button's style takes mainSkin_ or
  // highscoreSkin_.
  CreateImageButtons(font);
}

CLinesControlPanel::~CLinesControlPanel() {
  // The panel owns every button it created, child or not, and deletes each here.
  for (CQMGUIControl*& b : buttons_) {
    delete b;
    b = nullptr;
  }
  for (CQMGUITextButton*& b : textButtons_) {
    delete b;
    b = nullptr;
  }
  IQMRender* renderer = desktop_ ? desktop_->GetRenderer() : nullptr;
  if (!renderer) return;
  // Only ids that were actually obtained (not -1) are released.
  if (IQMRCTextureContainer* textures = renderer->GetTextureContainer()) {
    for (std::int32_t t : {texture_, mainSkin_, highscoreSkin_})
      if (t != -1) textures->ReleaseTexture(t);
  }
  if (IQMRCMaterialContainer* materials = renderer->GetMaterialContainer()) {
    if (material_ != -1) materials->ReleaseMaterial(material_);
  }
}

void CLinesControlPanel::CreateTextButtons(IQMFont* font) {
  for (int i = 0; i < kTextButtonCount; ++i) {
    const STextButton& t = kTextButtons[i];
    textButtons_[i] = new (std::nothrow)
        CQMGUITextButton(this, t.id, font, t.caption,
                         CQMMath_Rectagle{kTextButtonX, t.y, kTextButtonWidth, kTextButtonHeight}, true);
    // A failed nothrow new leaves the slot null, and every accessor here checks for that.
    if (textButtons_[i] && t.added) AddChild(textButtons_[i]);
  }
}

void CLinesControlPanel::CreateImageButtons(IQMFont* font) {
  auto make = [&](int index) -> CQMGUIControl* {
    const LinesLayout::SButtonLayout& b = kButtons[index];
    // Buttons whose layout names the highscore texture use that skin; all others use the main
    // skin.
    const std::int32_t texture = std::strcmp(b.texture, "Z7_Highscore.tga") == 0 ? highscoreSkin_ : mainSkin_;
    const std::int32_t id = kButtonCommand[index];
    // A layout toggle supplies six images: normal, hover and pressed, each in an off and an on
    // look.
    if (b.toggle) {
      SQMGUIToggleButtonStyle s;
      s.texture = texture;
      s.normal = Image(b.images[0]);
      s.normalOn = Image(b.images[1]);
      s.hover = Image(b.images[2]);
      s.hoverOn = Image(b.images[3]);
      s.pressed = Image(b.images[4]);
      s.pressedOn = Image(b.images[5]);
      return new (std::nothrow) CQMGUIToggleButton(this, id, font, "", Rect(b.rect), s, true);
    }
    if (index == LinesLayout::kButtonFullscreenToggle) {
      // Latches in its pressed look while the game runs full screen.
      SQMGUIToggleButtonStyle s;
      s.texture = texture;
      s.normal = Image(b.images[0]);
      s.hover = Image(b.images[1]);
      s.pressed = Image(b.images[2]);
      // With every on look equal to pressed, the button shows its pressed image while on, whatever
      // the pointer does.
      s.normalOn = s.hoverOn = s.pressedOn = s.pressed;
      return new (std::nothrow) CQMGUIToggleButton(this, id, font, "", Rect(b.rect), s, true);
    }
    SQMGUIImageButtonStyle s;
    s.texture = texture;
    s.normal = Image(b.images[0]);
    s.hover = Image(b.images[1]);
    s.pressed = Image(b.images[2]);
    return new (std::nothrow) CQMGUIImageButton(this, id, font, "", Rect(b.rect), s, true);
  };
  // Array slots follow the layout index, while AddChild calls follow kBarOrder and then PREV and
  // NEXT.
  for (int index : kBarOrder) {
    buttons_[index] = make(index);
    if (buttons_[index]) AddChild(buttons_[index]);
  }
  for (int index : {LinesLayout::kButtonPrev, LinesLayout::kButtonNext}) {
    buttons_[index] = make(index);
    if (buttons_[index]) AddChild(buttons_[index]);
  }
  for (int index = 0; index < kButtonCount; ++index) {
    // The tooltip is the layout name, which is also the key FindButton matches.
    if (buttons_[index]) buttons_[index]->SetTooltip(kButtons[index].name);
  }
  // If the layout makes STOP or EXIT a plain image button, the cast yields null and ClickTwice
  // ignores that button's clicks.
  stop_.button = dynamic_cast<CQMGUIToggleButton*>(buttons_[LinesLayout::kButtonStop]);
  exit_.button = dynamic_cast<CQMGUIToggleButton*>(buttons_[LinesLayout::kButtonExit]);
}

void CLinesControlPanel::Draw(IQMRender* renderer) {
  if (renderer) {
    if (IQMRCMaterialContainer* materials = renderer->GetMaterialContainer())
      materials->ApplyMaterial(material_);
    if (IQMRCTextureContainer* textures = renderer->GetTextureContainer()) textures->BindTexture(0, texture_);
  }
  // Called once per Draw, so kArmFrames counts drawn frames.
  Tick(exit_);
  Tick(stop_);
}

// Example: armed with 30, the 30th call brings the countdown to 0 and the 31st turns the button
// off. A second click therefore has 30 frames to land.
void CLinesControlPanel::Tick(SArmed& armed) {
  if (!armed.button || !armed.button->on) return;
  if (armed.countdown == 0) {
    armed.button->on = false;
  } else {
    --armed.countdown;
  }
}

void CLinesControlPanel::HandleEvent(CQMGUIEvent& event) {
  if (event.type != QMGUI_EVENT_NOTIFY) return;
  auto* n = dynamic_cast<CQMGUINotification*>(&event);
  if (!n) return;
  // A pointer entering any child plays the hover sound and sends no command.
  if (n->code == QMGUI_NOTIFY_ENTERED) {
    sounds_->Play(LSND_HOVER);
    return;
  }
  if (n->code != QMGUI_NOTIFY_CLICKED) return;
  switch (n->id) {
    // The text menu's Exit has the same id, so its click arms or fires through the EXIT toggle's
    // state too.
    case LC_EXIT:
      ClickTwice(exit_, LC_EXIT);
      return;
    case LC_STOP:
      ClickTwice(stop_, LC_STOP);
      return;
    case LC_MUSIC_DOWN:
      music_->SetVolume(music_->GetVolume() - kVolumeStep);
      return;
    case LC_MUSIC_UP:
      music_->SetVolume(music_->GetVolume() + kVolumeStep);
      return;
    case LC_SOUND_DOWN:
      sounds_->SetVolume(sounds_->GetVolume() - kVolumeStep);
      sounds_->Play(LSND_HOVER);  // lets the player hear the new level
      return;
    case LC_SOUND_UP:
      sounds_->SetVolume(sounds_->GetVolume() + kVolumeStep);
      sounds_->Play(LSND_HOVER);
      return;
    case LC_PLAY:
    case LC_MULTIPLAYER:
    case LC_HIGHSCORE:
    case LC_OPTIONS:
    case LC_CREDITS:
    case LC_DEBUG:
    case LC_PAUSE:
    case LC_TO_TRAY:
    case LC_MINIMIZE:
    case LC_FULLSCREEN:
    case LC_HELP:
    case LC_ZOOM_1X:
    case LC_ZOOM_2X:
    case LC_PREV:
    case LC_NEXT:
      // Button ids are the command ids given at creation through kButtonCommand and kTextButtons,
      // so the id is forwarded unchanged.
      SendCommand(n->id);
      return;
    default:
      return;
  }
}

void CLinesControlPanel::SendCommand(std::int32_t command) {
  // Without an owner, commands are dropped.
  if (!owner_) return;
  CQMGUINotification n(LINES_NOTIFY_COMMAND, command);
  owner_->HandleEvent(n);
}

void CLinesControlPanel::ClickTwice(SArmed& armed, std::int32_t command) {
  if (!armed.button) return;
  // The second click clears the armed look before sending, so the next click must arm again.
  if (armed.button->on) {
    armed.button->on = false;
    SendCommand(command);
  } else {
    armed.button->on = true;
    armed.countdown = kArmFrames;
  }
}

void CLinesControlPanel::Show(int index, bool show) {
  if (buttons_[index]) buttons_[index]->SetVisible(show);
}

void CLinesControlPanel::ShowPrevNext(bool show) {
  Show(LinesLayout::kButtonPrev, show);
  Show(LinesLayout::kButtonNext, show);
}

void CLinesControlPanel::ShowStopPause(bool show) {
  Show(LinesLayout::kButtonStop, show);
  Show(LinesLayout::kButtonPause, show);
}

void CLinesControlPanel::ShowPlay(bool show) {
  Show(LinesLayout::kButtonPlay, show);
}

void CLinesControlPanel::ShowZoom(bool show) {
  Show(LinesLayout::kButtonZoom1x, show);
  Show(LinesLayout::kButtonZoom2x, show);
}

void CLinesControlPanel::ShowHelp(bool show) {
  Show(LinesLayout::kButtonHelpAndCredits, show);
}

void CLinesControlPanel::SetFullScreenLook(bool on) {
  // Has an effect only while the fullscreen slot holds a toggle button.
  if (auto* b = dynamic_cast<CQMGUIToggleButton*>(buttons_[LinesLayout::kButtonFullscreenToggle])) b->on = on;
}

CQMGUIControl* CLinesControlPanel::GetButton(int index) const {
  return index >= 0 && index < kButtonCount ? buttons_[index] : nullptr;
}

CQMGUIControl* CLinesControlPanel::FindButton(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < kButtonCount; ++i) {
    // Slots with no button or no tooltip text are skipped; the first exact match wins.
    const char* tip = buttons_[i] ? buttons_[i]->GetTooltip().GetText() : nullptr;
    if (tip && std::strcmp(tip, name) == 0) return buttons_[i];
  }
  return nullptr;
}

CQMGUITextButton* CLinesControlPanel::GetTextButton(int index) const {
  return index >= 0 && index < kTextButtonCount ? textButtons_[index] : nullptr;
}

const CLinesControlPanel::SArmed* CLinesControlPanel::Armed(std::int32_t command) const {
  // Only LC_STOP and LC_EXIT have arming state; any other command reports not armed and a
  // countdown of 0.
  return command == LC_STOP ? &stop_ : command == LC_EXIT ? &exit_ : nullptr;
}

bool CLinesControlPanel::IsArmed(std::int32_t command) const {
  const SArmed* a = Armed(command);
  return a && a->button && a->button->on;
}

// The countdown keeps its last value after a second click disarms, so IsArmed says whether it is
// live.
std::int32_t CLinesControlPanel::GetCountdown(std::int32_t command) const {
  const SArmed* a = Armed(command);
  return a ? a->countdown : 0;
}
