/*
 * Starts real child programs and checks what reaches them, how a failed start is reported, and how
 * a process descriptor follows a child to its end. Run starts a shell script and reaps it; a test
 * that starts a child through SpawnProgram directly reaps it with waitpid. Pipes and files in a
 * temporary folder bring the results back.
 */
#include "platform/spawn/spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadFileText;

namespace {

class SpawnTest : public ::testing::Test {
 protected:
  // Starts a shell script with further arguments ($1, $2, ...) and waits for
  // it; answers its exit status. The start is what is tested, not the shell.
  int Run(const std::string& script, const std::vector<std::string>& extra, const win::SpawnOptions& options = {}) {
    // The shell takes the word after the script as $0; "sh" fills that place, so extra[0] becomes
    // $1.
    std::vector<std::string> args{"/bin/sh", "-c", script, "sh"};
    args.insert(args.end(), extra.begin(), extra.end());
    const win::Spawned s = win::SpawnProgram(args, options);
    EXPECT_TRUE(s) << s.error;
    int status = 0;
    waitpid(s.pid, &status, 0);
    // -1 stands for an end by a signal, since an exit status is 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  testing_support::TempFolder temp_{"vtxspawn"};
  const fs::path dir_ = temp_.path();
};

TEST_F(SpawnTest, ArgumentsReachTheProgramAsTheyAre) {
  const fs::path out = dir_ / "argv";
  std::vector<std::string> args{out.string(), "two words", "\"quoted\"", "$HOME",      "*",
                                "",           "a;b|c",     "%f",         "back\\slash"};
  // The script shifts the output path away first. The brackets show an empty argument as [] and
  // would show "two words" on two lines if it were split.
  ASSERT_EQ(Run("o=$1; shift; for a; do printf '[%s]\\n' \"$a\"; done > \"$o\"", args), 0);
  EXPECT_EQ(ReadFileText(out), "[two words]\n[\"quoted\"]\n[$HOME]\n[*]\n[]\n[a;b|c]\n[%f]\n[back\\slash]\n");
}

TEST_F(SpawnTest, TheProgramRunsInItsWorkingFolderWithTheDescriptorsPassed) {
  int keep[2], closed[2];
  ASSERT_EQ(pipe2(keep, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(closed, O_CLOEXEC), 0);
  win::SpawnOptions options;
  options.workingFolder = dir_;
  options.inherit = {keep[1]};
  const std::string script = "pwd > here; echo kept >&$1; { echo leaked >&$2; } 2>/dev/null; exit 0";
  ASSERT_EQ(Run(script, {std::to_string(keep[1]), std::to_string(closed[1])}, options), 0);
  // The descriptor passed is ours to close on exec again.
  EXPECT_EQ(fcntl(keep[1], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  // Our write ends must close before the reads: with one still open, the read on closed[0] would
  // block instead of answering 0 for end of file.
  close(keep[1]);
  close(closed[1]);
  char buf[16] = {};
  EXPECT_EQ(read(keep[0], buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "kept\n");
  EXPECT_EQ(read(closed[0], buf, sizeof buf), 0);
  close(keep[0]);
  close(closed[0]);
  EXPECT_EQ(ReadFileText(dir_ / "here"), fs::canonical(dir_).string() + "\n");
}

TEST_F(SpawnTest, AProgramThatCannotRunIsAFailedStart) {
  EXPECT_EQ(win::SpawnProgram({(dir_ / "none").string()}).error, ENOENT);
  std::ofstream(dir_ / "text") << "not a program";
  EXPECT_FALSE(win::SpawnProgram({(dir_ / "text").string()}));
  EXPECT_FALSE(win::SpawnProgram({}));
  win::SpawnOptions path;
  path.searchPath = true;
  const win::Spawned sh = win::SpawnProgram({"sh", "-c", "exit 3"}, path);
  ASSERT_TRUE(sh);
  int status = 0;
  waitpid(sh.pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(SpawnTest, AProcessDescriptorWaitsForItsProcessToEnd) {
  int gate[2];
  ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
  win::SpawnOptions options;
  // Only the read end is passed; a copy of gate[1] in the child would keep its own read from ever
  // ending.
  options.inherit = {gate[0]};
  // The child ends once the gate's write end is closed.
  const win::Spawned child =
      win::SpawnProgram({"/bin/sh", "-c", "read x <&" + std::to_string(gate[0]) + "; exit 0"}, options);
  ASSERT_TRUE(child);
  close(gate[0]);
  win::UniqueFd pidfd = win::OpenProcess(child.pid);
  ASSERT_TRUE(pidfd);
  EXPECT_TRUE(win::IsProcessDescriptor(pidfd.Get()));
  EXPECT_FALSE(win::IsProcessDescriptor(gate[1]));
  EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0);  // still running
  close(gate[1]);
  // The descriptor turns readable when the child ends, before it is reaped, so the WNOHANG call
  // below finds it at once.
  win::WaitForProcess(pidfd.Get());
  EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), child.pid);  // ended, and reaped now
  // After reaping, signal 0 gives ESRCH, which still counts as a process descriptor; the pipe end
  // above gave EBADF.
  EXPECT_TRUE(win::IsProcessDescriptor(pidfd.Get()));
  EXPECT_FALSE(win::OpenProcess(child.pid));
}

}  // namespace
