#include "game/LinesNameEntry.h"

#include "game/LinesDisplay.h"
#include "game/LinesGame.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesSoundEffects.h"
#include "game/LinesState.h"

#include <cstring>

CLinesNameEntry::CLinesNameEntry(CLinesSoundEffects* sounds)
    : sounds_(sounds ? sounds : CLinesSoundEffects::GetInstance()) {}

QMRESULT CLinesNameEntry::Init(CLinesState* state, CLinesHighscoreTable* table) {
  if (initialised_) return QM_E_ALREADY;
  if (!state || !table || !state->IsInitialised() || !table->IsInitialised()) return QM_E_FAIL;
  state_ = state;
  table_ = table;
  initialised_ = true;
  return QM_OK;
}

void CLinesNameEntry::ClearName() {
  length_ = 0;
  std::memset(name_, 0, sizeof name_);
}

void CLinesNameEntry::Type(int key) {
  if (++blink_ > 10) blink_ = -5;
  if (!initialised_ || state_->GetState() != LS_NAME_ENTRY) return;
  if (key == 13) {
    state_->SetState(LS_SAVE_HIGHSCORE);
  } else if (key == 8) {
    if (length_ > 0) --length_;
    std::memset(name_ + length_, 0, sizeof name_ - length_);
    sounds_->Play(LSND_KEY);
  } else if (key >= 32 && key <= 125) {
    // The key code is the character: upper-case letters, digits, space, and
    // whatever character other keys' codes happen to be.
    if (length_ < kMaxLength) name_[length_++] = static_cast<char>(key);
    sounds_->Play(LSND_KEY);
  }
}

void CLinesNameEntry::Draw(CLinesDisplay* display) const {
  if (!initialised_ || !display || rank_ < 1 || rank_ > CLinesHighscoreTable::kEntries) return;
  // The page holding the rank being named; that row shows only its numbers,
  // then the typed name with either the rank or the cursor.
  const int page = (rank_ - 1) / 3 + 1;
  display->DrawHighscorePanel();
  for (int rank = 3 * page - 2; rank <= 3 * page; ++rank)
    display->DrawHighscoreRow(rank, table_->GetEntry(rank), rank != rank_);
  if (blink_ > 0) {
    display->DrawHighscoreHead(rank_, name_, true);
  } else {
    char withCursor[kMaxLength + 2] = {};
    std::memcpy(withCursor, name_, length_);
    withCursor[length_] = '_';
    display->DrawHighscoreHead(rank_, withCursor, false);
  }
}
