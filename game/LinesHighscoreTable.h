// The nine best one-player results, kept in the sealed file "highscore.dat":
// 220 bytes, little-endian, with an MD4 digest (masked) over the entries, so an
// edited file is refused as a whole.
#pragma once

#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"
#include "engine/drive/QMIODrive.h"

#include <cstdint>

class CLinesDisplay;
class CLinesState;

struct SLinesHighscoreEntry {
  std::uint32_t score = 0;
  std::uint32_t time = 0;  // play time in milliseconds
  std::uint32_t lines = 0;
  char name[11] = {};      // up to ten characters and a terminating zero
};

class CLinesHighscoreTable {
public:
  static constexpr int kEntries = 9;
  static constexpr int kNameBytes = 10;
  static constexpr std::uint32_t kFileSize = 220;
  static constexpr std::uint8_t kDigestMask = 0x5C;

  CLinesHighscoreTable() = default;
  virtual ~CLinesHighscoreTable() = default;

  // QM_E_FAIL when either part is missing or not initialised.
  QMRESULT Init(CLinesState* state, CLinesDisplay* display);
  bool IsInitialised() const { return initialised_; }

  void Clear();
  // 1..9, or 0 when the result does not enter the table.
  int RankOf(std::uint32_t score, std::uint32_t time, std::uint32_t lines) const;
  // The rank given, 0 when the result does not enter or the table is not initialised.
  int Insert(const SLinesHighscoreEntry& record);
  // False for a rank outside 1..9 or a name longer than ten characters.
  bool SetName(int rank, const CQMString& name);
  const SLinesHighscoreEntry& GetEntry(int rank) const { return entries_[rank - 1]; }

  // A missing file leaves the table as it is; a short, foreign or edited file
  // clears it (QM_E_BADFILE).
  QMRESULT Load(IQMIODrive& drive, const CQMIOPath& directory, const CQMString& fileName);
  // Stores the whole file at once through the drive's crash-safe write. A
  // failed save keeps both the previous file and the table in memory.
  QMRESULT Save(IQMIODrive& drive, const CQMIOPath& directory, const CQMString& fileName) const;

  // The page that shows a rank: 1 for rank 0, 3 past rank 9.
  static int PageOfRank(int rank) { return rank == 0 ? 1 : (rank >= 1 && rank <= kEntries ? (rank - 1) / 3 + 1 : 3); }

  // The panel and the three rows of page 1..3 (ranks 3p - 2 .. 3p).
  void DrawPage(int page) const;
  void DrawRow(int rank) const;

  // The file image of the table, and the masked digest it is sealed with.
  void Serialise(std::uint8_t out[kFileSize]) const;
  void ComputeSeal(std::uint8_t seal[16]) const;

private:
  SLinesHighscoreEntry entries_[kEntries];
  bool initialised_ = false;
  CLinesState* state_ = nullptr;
  CLinesDisplay* display_ = nullptr;
};
