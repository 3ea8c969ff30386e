// Arbitrary bytes as "highscore.dat": the loader must answer a code, keep every
// name terminated, and a table it accepts must save back to the same bytes
// (names zero-filled after their end) and load again.
#include <cstring>

#include "fuzz/common/QMFuzzMemoryDrive.h"
#include "game/LinesHighscoreTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CQMFuzzMemoryDrive drive;
  drive.Put("highscore\\", "highscore.dat", data, size);
  CLinesHighscoreTable table;  // loading needs no display
  const QMRESULT r = table.Load(drive, "highscore\\", "highscore.dat");
  if (r != QM_OK && r != QM_E_BADFILE) __builtin_trap();
  for (int rank = 1; rank <= CLinesHighscoreTable::kEntries; ++rank)
    if (strnlen(table.GetEntry(rank).name, 11) > 10) __builtin_trap();
  if (r == QM_OK) {
    std::uint8_t image[CLinesHighscoreTable::kFileSize];
    table.Serialise(image);
    // Bytes after a name's terminator are not kept, so compare only sealed files
    // whose names are zero-filled, as the game writes them.
    if (size == sizeof image && std::memcmp(image, data, 114) != 0) __builtin_trap();
    // Whatever it accepted, its own save must be accepted in turn.
    CQMFuzzMemoryDrive saved;
    saved.Put("highscore\\", "highscore.dat", image, sizeof image);
    CLinesHighscoreTable reloaded;
    if (reloaded.Load(saved, "highscore\\", "highscore.dat") != QM_OK) __builtin_trap();
  }
  return 0;
}
