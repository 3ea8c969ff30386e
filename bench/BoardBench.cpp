// The brick rules on a busy field: every move, turn and spawn goes through the
// collision test, and every lock through RemoveLines.
#include <benchmark/benchmark.h>

#include "game/LinesBoard.h"

namespace {

// Rows 8..19 mostly filled, with a ragged surface and holes; no row is full.
void FillBusy(CLinesField& field) {
  for (int y = 8; y < CLinesField::kHeight; ++y)
    for (int x = 0; x < CLinesField::kWidth; ++x)
      if ((x * 7 + y * 3) % 10 != 0 && !(y < 11 && x > y - 6)) field.SetCell(x, y, 1, (x + y) % 7);
}

CLinesBoard& BusyBoard() {
  static CLinesBoard board;
  static bool ready = false;
  if (!ready) {
    board.Init();
    FillBusy(*board.GetField(1));
    ready = true;
  }
  return board;
}

// Every type in each of its four turns at every column, from the spawn row down
// to the surface: the mix a game asks for.
template <bool (CLinesBoard::*Test)(int) const>
void BM_Collision(benchmark::State& state) {
  CLinesBoard& board = BusyBoard();
  CLinesBrick bricks[28];
  for (int i = 0; i < 28; ++i) {
    bricks[i] = CLinesBrick::FromType(i / 4);
    for (int t = 0; t < i % 4; ++t) bricks[i].Rotate();
  }
  std::int64_t tests = 0;
  for (auto _ : state) {
    for (const CLinesBrick& b : bricks) {
      board.SetCurrentBrick(1, b);
      for (int x = -2; x < 9; ++x) {
        for (int y = -1; y < 8; ++y) {
          board.SetPosition(1, x, y);
          benchmark::DoNotOptimize((board.*Test)(1));
          ++tests;
        }
      }
    }
  }
  state.SetItemsProcessed(tests);
}
BENCHMARK(BM_Collision<&CLinesBoard::Fits>)->Name("Fits");
BENCHMARK(BM_Collision<&CLinesBoard::CanMoveLeft>)->Name("CanMoveLeft");
BENCHMARK(BM_Collision<&CLinesBoard::CanMoveDown>)->Name("CanMoveDown");
BENCHMARK(BM_Collision<&CLinesBoard::CanRotate>)->Name("CanRotate");

// A hard drop from the spawn cell on an empty field: 19 tests in a row.
void BM_HardDrop(benchmark::State& state) {
  CLinesBoard board;
  board.Init();
  board.SetCurrentBrick(1, CLinesBrick::FromType(2));
  for (auto _ : state) {
    board.SetPosition(1, CLinesBoard::kSpawnX, CLinesBoard::kSpawnY);
    int y = CLinesBoard::kSpawnY;
    while (board.CanMoveDown(1)) board.SetPosition(1, CLinesBoard::kSpawnX, ++y);
    benchmark::DoNotOptimize(y);
  }
}
BENCHMARK(BM_HardDrop)->Name("HardDrop");

// The busy field with four full rows woven into it. Each run restores the
// field first; FieldCopy alone measures that restore.
CLinesField FourLinesField() {
  CLinesField field;
  field.Init();
  FillBusy(field);
  for (int y : {12, 15, 16, 19})
    for (int x = 0; x < CLinesField::kWidth; ++x) field.SetCell(x, y, 1, 3);
  return field;
}

void BM_FieldCopy(benchmark::State& state) {
  const CLinesField start = FourLinesField();
  CLinesBoard board;
  board.Init();
  for (auto _ : state) {
    *board.GetField(1) = start;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FieldCopy)->Name("FieldCopy");

void BM_RemoveLines(benchmark::State& state) {
  const CLinesField start = FourLinesField();
  CLinesBoard board;
  board.Init();
  for (auto _ : state) {
    *board.GetField(1) = start;
    benchmark::DoNotOptimize(board.RemoveLines(1));
  }
}
BENCHMARK(BM_RemoveLines)->Name("RemoveLines(4 of 20)");

void BM_RemoveLinesNone(benchmark::State& state) {
  CLinesBoard& board = BusyBoard();
  for (auto _ : state) benchmark::DoNotOptimize(board.RemoveLines(1));
}
BENCHMARK(BM_RemoveLinesNone)->Name("RemoveLines(none)");

}  // namespace
