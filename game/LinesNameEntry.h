// CLinesNameEntry: typing the name of a new highscore, one key per frame, with
// a blinking cursor. Enter confirms; there is no other way out.
#pragma once

#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"

#include <cstdint>

class CLinesDisplay;
class CLinesHighscoreTable;
class CLinesSoundEffects;
class CLinesState;

class CLinesNameEntry {
public:
  static constexpr int kMaxLength = 10;

  // A null sound list means the process-wide one.
  explicit CLinesNameEntry(CLinesSoundEffects* sounds = nullptr);
  virtual ~CLinesNameEntry() = default;

  QMRESULT Init(CLinesState* state, CLinesHighscoreTable* table);
  bool IsInitialised() const { return initialised_; }

  void ClearName();
  // key: the virtual-key code typed this frame, or -1.
  void Type(int key);
  // Draws the page holding the rank being named, with the cursor.
  void Draw(CLinesDisplay* display) const;

  CQMString GetName() const { return CQMString(name_); }
  std::int32_t GetRank() const { return rank_; }
  void SetRank(std::int32_t rank) { rank_ = rank; }
  std::int32_t GetBlinkCounter() const { return blink_; }

private:
  std::uint8_t length_ = 0;
  char name_[kMaxLength + 1] = {};
  bool initialised_ = false;
  CLinesState* state_ = nullptr;
  CLinesHighscoreTable* table_ = nullptr;
  std::int32_t rank_ = 9;
  std::int32_t blink_ = 0;
  CLinesSoundEffects* sounds_;
};
