/*
 * Holds the ranked highscore entries in memory, orders new records into them, and stores them as
 * one fixed-size file image. Serialise writes the fields as separate little-endian arrays and ends
 * with a 16-byte seal. Load parses the image back and recomputes the seal over what it read; a
 * short file, a wrong header or a wrong seal all leave the table empty. Names are kept zero-filled
 * after their end, so the seal computed at save time matches the one recomputed at load time.
 * Drawing needs Init with a ready state object and display.
 */
#include "game/LinesHighscoreTable.h"

#include "engine/core/QMDigest.h"
#include "game/LinesDisplay.h"
#include "game/LinesState.h"

#include <cstring>

namespace {

constexpr char kMagic[6] = {'Q', 'M', 'T', 'H', '1', '1'};

// Least significant byte first: 0x01020304 is written as 04 03 02 01, whatever the host's byte
// order.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads exactly count bytes or fails: a short file is as bad as a missing field.
bool ReadExactly(IQMIODrive& drive, SQMIOHandle** handle, void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  return drive.Read(handle, buffer, count, got) == QMIO_OK && got == count;
}

// Zero-fills a name after its end. The file keeps only the name, so bytes
// left after it would no longer match the seal the next save computes.
void ZeroAfterName(char (&name)[11]) {
  // For "ANN", bytes 3 to 10 become zero. A full ten-character name keeps only its terminator
  // byte.
  const std::size_t length = strnlen(name, 10);
  std::memset(name + length, 0, sizeof name - length);
}

}  // namespace

QMRESULT CLinesHighscoreTable::Init(CLinesState* state, CLinesDisplay* display) {
  if (initialised_) return QM_E_ALREADY;
  if (!state || !display || !state->IsInitialised() || !display->IsInitialised()) return QM_E_FAIL;
  state_ = state;
  display_ = display;
  Clear();
  initialised_ = true;
  return QM_OK;
}

void CLinesHighscoreTable::Clear() {
  for (SLinesHighscoreEntry& e : entries_) e = SLinesHighscoreEntry{};
}

int CLinesHighscoreTable::RankOf(std::uint32_t score, std::uint32_t time, std::uint32_t lines) const {
  // A higher score ranks first. On an equal score, the shorter time wins, then the fewer lines. A
  // record equal to an entry in all three places goes below it. Returns 0 when the record beats no
  // entry.
  for (int r = 1; r <= kEntries; ++r) {
    const SLinesHighscoreEntry& e = entries_[r - 1];
    if (e.score < score) return r;
    if (e.score == score && e.time > time) return r;
    if (e.score == score && e.time == time && e.lines > lines) return r;
  }
  return 0;
}

int CLinesHighscoreTable::Insert(const SLinesHighscoreEntry& record) {
  if (!initialised_) return 0;
  const int r = RankOf(record.score, record.time, record.lines);
  if (r == 0) return 0;
  // Entries from rank r down move one place lower; the last entry drops out of the table.
  for (int i = kEntries - 1; i > r - 1; --i) entries_[i] = entries_[i - 1];
  entries_[r - 1] = record;
  ZeroAfterName(entries_[r - 1].name);
  return r;
}

bool CLinesHighscoreTable::SetName(int rank, const CQMString& name) {
  if (rank < 1 || rank > kEntries) return false;
  const int length = name.GetLength() > 0 ? name.GetLength() : 0;
  // Longer names are refused, not cut. The name field is zeroed first, so a shorter name always
  // ends in a terminator.
  if (length > kNameBytes) return false;
  SLinesHighscoreEntry& e = entries_[rank - 1];
  std::memset(e.name, 0, sizeof e.name);
  if (length) std::memcpy(e.name, name.GetText(), length);
  return true;
}

void CLinesHighscoreTable::ComputeSeal(std::uint8_t seal[16]) const {
  // The digest runs over lines, score, time and name per entry: not the
  // file's field order.
  std::uint8_t record[kEntries * 22];
  // Each entry takes 22 bytes: three 4-byte counters and the ten name bytes.
  for (int i = 0; i < kEntries; ++i) {
    std::uint8_t* p = record + i * 22;
    PutU32(p, entries_[i].lines);
    PutU32(p + 4, entries_[i].score);
    PutU32(p + 8, entries_[i].time);
    std::memcpy(p + 12, entries_[i].name, kNameBytes);
  }
  SQMDigestContext ctx;
  DigestInit(&ctx);
  DigestUpdate(&ctx, record, sizeof record);
  DigestFinal(&ctx, seal);
  for (int i = 0; i < 16; ++i) seal[i] ^= kDigestMask;
}

void CLinesHighscoreTable::Serialise(std::uint8_t out[kFileSize]) const {
  // Layout: the header at 0, scores at 6, times at 42, lines at 78, names at 114 and the seal at
  // 204. These offsets leave room for nine values in each array.
  std::memcpy(out, kMagic, sizeof kMagic);
  for (int i = 0; i < kEntries; ++i) {
    PutU32(out + 6 + i * 4, entries_[i].score);
    PutU32(out + 42 + i * 4, entries_[i].time);
    PutU32(out + 78 + i * 4, entries_[i].lines);
    // Ten bytes, zero-filled after the name: a ten-character name has no terminator here.
    std::memset(out + 114 + i * kNameBytes, 0, kNameBytes);
    std::memcpy(out + 114 + i * kNameBytes, entries_[i].name,
                strnlen(entries_[i].name, kNameBytes));
  }
  ComputeSeal(out + 204);
}

QMRESULT CLinesHighscoreTable::Save(IQMIODrive& drive, const CQMIOPath& directory,
                                    const CQMString& fileName) const {
  std::uint8_t image[kFileSize];
  Serialise(image);
  const QMIORESULT r = drive.WriteFile(directory, fileName, image, kFileSize);
  if (r == QMIO_OK) return QM_OK;
  // Only an unmounted drive counts as an open failure; any other write error counts as a bad file.
  return r == QMIO_E_NOTMOUNTED ? QM_E_OPENFILE : QM_E_BADFILE;
}

QMRESULT CLinesHighscoreTable::Load(IQMIODrive& drive, const CQMIOPath& directory,
                                    const CQMString& fileName) {
  SQMIOHandle* file = nullptr;
  if (drive.Open(&file, directory, fileName, true) != QMIO_OK) return QM_E_OPENFILE;

  std::uint8_t image[kFileSize];
  const bool complete = ReadExactly(drive, &file, image, kFileSize);
  drive.Close(&file);
  // A file that cannot be opened leaves the table as it was, but a bad read or header clears it.
  if (!complete || std::memcmp(image, kMagic, sizeof kMagic) != 0) {
    Clear();
    return QM_E_BADFILE;
  }
  for (int i = 0; i < kEntries; ++i) {
    SLinesHighscoreEntry& e = entries_[i];
    e.score = GetU32(image + 6 + i * 4);
    e.time = GetU32(image + 42 + i * 4);
    e.lines = GetU32(image + 78 + i * 4);
    std::memcpy(e.name, image + 114 + i * kNameBytes, kNameBytes);
    // The name is terminated at byte 10 because the file stores no terminator.
    e.name[kNameBytes] = 0;
  }
  std::uint8_t seal[16];
  ComputeSeal(seal);
  // The entries are already overwritten at this point, so a mismatch must clear them.
  if (std::memcmp(seal, image + 204, sizeof seal) != 0) {
    Clear();
    return QM_E_BADFILE;
  }
  for (SLinesHighscoreEntry& e : entries_) ZeroAfterName(e.name);
  return QM_OK;
}

void CLinesHighscoreTable::DrawPage(int page) const {
  if (!initialised_ || page < 1 || page > 3) return;
  display_->DrawHighscorePanel();
  // Page 2 shows ranks 4 to 6.
  for (int rank = 3 * page - 2; rank <= 3 * page; ++rank) DrawRow(rank);
}

void CLinesHighscoreTable::DrawRow(int rank) const {
  if (!initialised_ || rank < 1 || rank > kEntries) return;
  display_->DrawHighscoreRow(rank, entries_[rank - 1], true);
}
