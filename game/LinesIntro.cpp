/*
 * Runs the intro's two pages of timed items. The constructor fills both pages. TakeDelta turns
 * clock readings into elapsed milliseconds. Advance steps each item of the current page through
 * its phases and turns the page once every item has finished. Alpha maps an item's phase and time
 * in that phase to an opacity.
 */
#include "game/LinesIntro.h"

namespace {

SLinesIntroItem Item(std::uint32_t wait, std::uint32_t in, std::uint32_t shown, std::uint32_t out) {
  SLinesIntroItem item;
  item.durations[0] = wait;
  item.durations[1] = in;
  item.durations[2] = shown;
  item.durations[3] = out;
  item.durations[4] = 0;  // the last step draws nothing and takes no time
  return item;
}

SLinesIntroItem Text(std::uint32_t wait, std::uint32_t in, std::uint32_t shown, std::uint32_t out,
                     const char* text, std::int32_t x, std::int32_t y) {
  SLinesIntroItem item = Item(wait, in, shown, out);
  item.textOn = true;
  item.text = text;
  item.textX = x;
  item.textY = y;
  return item;
}

}  // namespace

float SLinesIntroItem::Alpha() const {
  float alpha = -1.0f;
  switch (phase) {
    case LIP_FADING_IN:
      alpha = durations[1] ? static_cast<float>(phaseTime) / static_cast<float>(durations[1]) : 1.0f;
      break;
    case LIP_SHOWN:
      alpha = 1.0f;
      break;
    case LIP_FADING_OUT:
      // The difference is taken in 64 bits, so it cannot wrap. For example, a fade-out of 1500
      // with phaseTime 300 gives 1200/1500 = 0.8.
      alpha = durations[3] ? static_cast<float>(static_cast<std::int64_t>(durations[3]) - phaseTime) /
                                 static_cast<float>(durations[3])
                           : 0.0f;
      break;
    default:
      return -1.0f;
  }
  return alpha > 1.0f ? 1.0f : alpha;
}

CLinesIntro::CLinesIntro(const char* name1, const char* name2) {
  SLinesIntroItem logo = Item(3900, 2000, 9000, 500);
  logo.pictureOn = true;
  logo.pictureRect = 10;
  logo.pictureSprite = 26;
  logo.text = "PRESENTS";  // kept with the logo, not drawn
  pages_[0] = {logo,
               Text(5600, 2000, 4500, 1500, "PROGRAMMING AND SOUND", 8, 95),
               Text(6100, 1800, 3500, 1500, name1, 8, 106),
               Text(11500, 2000, 4500, 1500, "GRAPHICS AND MUSIC", 163, 105),
               Text(12000, 1800, 3500, 1500, name2, 163, 116)};

  // A 32-bit phaseTime can never exceed a shown time of 0xFFFFFFFF, so Advance alone never moves
  // this item past its shown phase.
  SLinesIntroItem press = Text(0, 1800, 0xFFFFFFFFu, 500, "PRESS ANY KEY TO CONTINUE", 70, 203);
  press.pictureOn = true;
  press.pictureRect = 9;
  press.pictureSprite = 25;
  press.musicOn = true;
  press.musicTrack = 0;
  pages_[1] = {press};
}

std::uint32_t CLinesIntro::TakeDelta(std::uint32_t now) {
  // Unsigned subtraction survives the clock wrapping: last_ 0xFFFFFFF0 and now 0x10 give 32.
  const std::uint32_t dt = started_ ? now - last_ : 0;
  started_ = true;
  last_ = now;
  return dt;
}

void CLinesIntro::Advance(std::uint32_t dt) {
  if (page_ >= kPages) return;
  bool allFinished = true;
  for (SLinesIntroItem& item : pages_[page_]) {
    item.phaseTime += dt;
    // The test is strictly greater, so an item stays in a phase while phaseTime equals its
    // duration. One large dt can pass several phases; for example, the logo at phaseTime 4000
    // leaves its 3900 wait with 100 ms into the fade-in.
    while (item.phase != LIP_FINISHED && item.phaseTime > item.durations[item.phase]) {
      item.phaseTime -= item.durations[item.phase];
      ++item.phase;
    }
    if (item.phase != LIP_FINISHED) allFinished = false;
  }
  if (allFinished) {
    ++page_;
    if (page_ < kPages)
      for (SLinesIntroItem& item : pages_[page_]) {
        item.phase = LIP_WAITING;
        item.phaseTime = 0;
      }
  }
}
