// Run-time library loading: where names are looked for, and the three calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/window/QMLibrary.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Runs in a fresh empty working directory, so "beside the program" and
// "from the working directory" can be told apart.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("qmlib." + std::to_string(getpid()));
    fs::create_directories(dir_ / "sub");
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
};

using AnswerFn = int (*)();

TEST_F(LibraryTest, BareDllNameIsFoundBesideTheProgramAsSo) {
  ASSERT_TRUE(fs::exists(ProgramFolder() / "qmtestlibrary.so"));
  HMODULE lib = LoadLibraryA("qmtestlibrary.dll");
  ASSERT_NE(lib, nullptr);
  auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(lib, "QMTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(lib, "NoSuchEntry"), nullptr);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(LibraryTest, RelativePathIsTakenFromTheWorkingDirectoryWithEitherSeparator) {
  // Not there yet: the copy beside the program must not answer for a path.
  EXPECT_EQ(LoadLibraryA("sub\\qmtestlibrary.dll"), nullptr);
  fs::copy_file(ProgramFolder() / "qmtestlibrary.so", dir_ / "sub" / "qmtestlibrary.so");
  for (const char* name : {"sub\\qmtestlibrary.dll", "sub/qmtestlibrary.so", "./sub\\qmtestlibrary.DLL"}) {
    SCOPED_TRACE(name);
    HMODULE lib = LoadLibraryA(name);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(GetProcAddress(lib, "QMTestAnswer"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
  }
}

TEST_F(LibraryTest, MissingLibraryAndBadArgumentsFail) {
  EXPECT_EQ(LoadLibraryA("../../dll/QMNoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("QMNoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "QMTestAnswer"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
