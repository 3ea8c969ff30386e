// The intro's timetable: two pages of items (a picture and/or a text) that
// wait, fade in, stay, fade out and finish, each on its own clock. The
// display draws what Advance reports; the logic here needs no renderer.
#pragma once

#include "engine/core/QMString.h"

#include <cstdint>
#include <vector>

enum ELinesIntroPhase : std::int32_t {
  LIP_WAITING = 0,
  LIP_FADING_IN = 1,
  LIP_SHOWN = 2,
  LIP_FADING_OUT = 3,
  LIP_LAST_STEP = 4,
  LIP_FINISHED = 5,
};

struct SLinesIntroItem {
  std::int32_t phase = LIP_WAITING;
  std::uint32_t phaseTime = 0;
  std::uint32_t durations[5] = {};
  bool pictureOn = false;
  std::int32_t pictureRect = 0;
  std::int32_t pictureSprite = 0;
  bool textOn = false;
  std::int32_t textX = 0;
  std::int32_t textY = 0;
  CQMString text;
  bool musicOn = false;
  std::int32_t musicTrack = 0;

  // Opacity of the item in its current phase; a negative value draws nothing.
  float Alpha() const;
};

class CLinesIntro {
public:
  static constexpr int kPages = 2;

  // name1, name2: the two name lines of page 1.
  CLinesIntro(const char* name1, const char* name2);

  int GetPage() const { return page_; }  // 0, 1, then 2 = finished
  std::vector<SLinesIntroItem>& Items() { return pages_[page_ < kPages ? page_ : kPages - 1]; }
  const std::vector<SLinesIntroItem>& Page(int page) const { return pages_[page]; }

  // Milliseconds since the previous call (0 on the first).
  std::uint32_t TakeDelta(std::uint32_t now);
  // Moves every item of the current page on by dt and turns the page when
  // all of them have finished.
  void Advance(std::uint32_t dt);

private:
  std::vector<SLinesIntroItem> pages_[kPages];
  int page_ = 0;
  bool started_ = false;
  std::uint32_t last_ = 0;
};
