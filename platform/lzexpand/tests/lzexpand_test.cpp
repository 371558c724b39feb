/*
 * Checks that opening and expanding a file gives back the original bytes in blocks of the
 * requested size, and that damage, an early stop or a failed open is reported as such. Expansion
 * runs through one helper, which opens the path, feeds a collecting sink and returns the final
 * status with the bytes and block sizes. The tests compare that record with stored fixtures, with
 * an external expander, or with files they write into a temporary folder.
 */
#include "platform/lzexpand/lzexpand.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

namespace {

const fs::path kFixtures = fs::path(VTX_TEST_DATA_DIR) / "tests" / "fixtures";

struct Expanded {
  win::LzStatus status;
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> blocks;  // the size of every block
};

// The sink returns false once stopAfter blocks have arrived, so the block that reaches the limit
// is still recorded: with 3, the third call stores its block and then asks to stop. The default,
// SIZE_MAX, is never reached.
Expanded ExpandFile(const fs::path& path, std::size_t blockSize, std::size_t stopAfter = SIZE_MAX) {
  // Starts as Damaged so that a file that fails to open cannot pass for a completed expansion.
  Expanded result{win::LzStatus::Damaged, {}, {}};
  auto file = win::LZOpenFile(path);
  EXPECT_TRUE(file) << path;
  if (!file) return result;
  result.status = file->Expand(blockSize, [&](std::span<const std::uint8_t> block) {
    result.blocks.push_back(block.size());
    result.bytes.insert(result.bytes.end(), block.begin(), block.end());
    return result.blocks.size() < stopAfter;
  });
  return result;
}

class LzExpandTest : public ::testing::Test {
 protected:
  testing_support::TempFolder temp_{"vtxlz"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

// The fixtures (mscompress, lengths around the window and the blocks), in
// the engine's 4 KB blocks and the bootstrap's 8 KB ones; msexpand agrees.
TEST_F(LzExpandTest, FixturesExpandToTheirOriginalsInWholeBlocks) {
  for (std::size_t length : {0u, 1u, 4095u, 4096u, 4097u, 100000u}) {
    const std::string name = "L" + std::to_string(length);
    const auto original = ReadFileBytes(kFixtures / (name + ".BIN"));
    ASSERT_EQ(original.size(), length);
    for (std::size_t blockSize : {4096u, 8192u}) {
      const Expanded e = ExpandFile(kFixtures / (name + ".BI_"), blockSize);
      EXPECT_EQ(e.status, win::LzStatus::Done) << name;
      EXPECT_EQ(e.bytes, original) << name << " in blocks of " << blockSize;
      // The last block is left out, since it alone may be short.
      for (std::size_t i = 0; i + 1 < e.blocks.size(); ++i) EXPECT_EQ(e.blocks[i], blockSize) << name;
      // Rounded up: 100000 bytes make 25 blocks of 4096 or 13 of 8192, and an empty file makes
      // none, so the sink is not called for it.
      EXPECT_EQ(e.blocks.size(), (length + blockSize - 1) / blockSize) << name;
    }
    fs::copy_file(kFixtures / (name + ".BI_"), dir_ / "X.BI_");
    const auto run = testing_support::RunTool({"msexpand", (dir_ / "X.BI_").string()}, true);
    ASSERT_TRUE(run.started) << "msexpand (Debian package mscompress) is missing";
    EXPECT_EQ(ReadFileBytes(dir_ / "X.BI"), original) << name << ": msexpand";
    // Both names are used again for the next length, and copy_file fails when its target exists.
    fs::remove(dir_ / "X.BI_");
    fs::remove(dir_ / "X.BI");
  }
}

TEST_F(LzExpandTest, AFileWithoutTheSignatureReadsAsItIs) {
  // The stream is a temporary, so the file is flushed and closed before the next statement opens
  // it.
  std::ofstream(dir_ / "PLAIN") << "SZDD but not the signature, and more than fourteen bytes";
  auto file = win::LZOpenFile(dir_ / "PLAIN");
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Compressed());
  const Expanded e = ExpandFile(dir_ / "PLAIN", 16);
  EXPECT_EQ(e.status, win::LzStatus::Done);
  EXPECT_EQ(e.bytes, ReadFileBytes(dir_ / "PLAIN"));
  // The text has 56 bytes: three full blocks of 16 and a rest of 8.
  EXPECT_EQ(e.blocks, (std::vector<std::size_t>{16, 16, 16, 8}));
  std::ofstream(dir_ / "TINY") << "ab";
  EXPECT_EQ(ExpandFile(dir_ / "TINY", 4096).bytes, (std::vector<std::uint8_t>{'a', 'b'}));
}

// A cut compressed file, or one cut inside its header, is damaged: never
// taken for a shorter file.
TEST_F(LzExpandTest, ACutFileIsDamaged) {
  const auto whole = ReadFileBytes(kFixtures / "L100000.BI_");
  // Half the file, a cut within the header, and the smallest cut possible, a single missing byte.
  for (std::size_t keep : {whole.size() / 2, std::size_t{10}, whole.size() - 1}) {
    std::ofstream(dir_ / "CUT", std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(keep));
    const Expanded e = ExpandFile(dir_ / "CUT", 4096);
    EXPECT_EQ(e.status, win::LzStatus::Damaged) << "cut to " << keep;
    EXPECT_LT(e.bytes.size(), 100000u) << "cut to " << keep;
  }
}

TEST_F(LzExpandTest, TheSinkStopsTheExpansionBetweenBlocks) {
  const Expanded compressed = ExpandFile(kFixtures / "L100000.BI_", 4096, 3);
  EXPECT_EQ(compressed.status, win::LzStatus::Stopped);
  EXPECT_EQ(compressed.blocks, (std::vector<std::size_t>{4096, 4096, 4096}));
  // A file that is not compressed takes the same stop signal, here after its first block.
  const Expanded plain = ExpandFile(kFixtures / "L100000.BIN", 4096, 1);
  EXPECT_EQ(plain.status, win::LzStatus::Stopped);
  EXPECT_EQ(plain.blocks.size(), 1u);
}

TEST_F(LzExpandTest, WhatCannotBeOpenedGivesNoFile) {
  EXPECT_FALSE(win::LZOpenFile(dir_ / "MISSING.BI_"));
  EXPECT_FALSE(win::LZOpenFile(dir_));
}

// A pipe delivers the compressed bytes piecemeal and cannot be sought.
TEST_F(LzExpandTest, ACompressedFileExpandsFromAPipe) {
  const fs::path fifo = dir_ / "FIFO";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto whole = ReadFileBytes(kFixtures / "L100000.BI_");
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own thread
  // while ExpandFile reads on this one.
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < whole.size(); at += 1000)
      (void)!write(fd, whole.data() + at, std::min<std::size_t>(1000, whole.size() - at));
    // Closing the only write end is what gives the reader its end of file.
    close(fd);
  });
  const Expanded e = ExpandFile(fifo, 4096);
  writer.join();
  EXPECT_EQ(e.status, win::LzStatus::Done);
  EXPECT_EQ(e.bytes, ReadFileBytes(kFixtures / "L100000.BIN"));
}

}  // namespace
