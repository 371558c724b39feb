/*
 * Checks ParseModulePath against a table of paths, then runs the real TIDY program as a child
 * process. The fixture makes a private folder holding a fake copy, and Gated supplies a living
 * process whose end the test controls. Start hands TIDY the path and the process descriptor,
 * Finish collects its exit code, and the tests then look at which files are left. TIDY exits with
 * 0 even when it refuses, so the files, not the code, tell the outcomes apart.
 */
#include "install/tidy/tidy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/spawn/spawn.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;

namespace {

// The module is compared only where the expected answer is 1.
struct ParseCase {
  const char* commandLine;
  int answer;
  const char* module;
};

// Among the refused rows, "vtxsetupAb3dE" has five characters after the prefix where six are
// needed, and in the last row the component above the file is "..", not the folder.
const ParseCase kParses[] = {
    {"/tmp/vtxsetupAb3dE9/QFINST.EXE", 1, "QFINST"},
    {"/home/me/my temp_dir-1/vtxsetup000000/QFINST.EXE", 1, "QFINST"},  // above the folder: anything
    {"/tmp/vtxsetupAb3dE9/QF1NST.EX.E", 1, "QF1NST"},
    {"", 0, ""},
    {"/tmp/vtxsetupAb3dE9/QFINST", 0, ""},       // no "."
    {"/tmp/vtxsetupAb3dE9/.EXE", 0, ""},         // no module name
    {"/tmp/vtxsetupAb3dE9/QF_INST.EXE", 0, ""},  // "_"
    {"/tmp/vtxsetupAb3dE9/QF INST.EXE", 0, ""},  // a blank
    {"/tmp/vtxsetup_b3dE9/QFINST.EXE", 0, ""},   // not a private folder's name
    {"/tmp/vtxsetupAb3dE/QFINST.EXE", 0, ""},
    {"/tmp/other/QFINST.EXE", 0, ""},
    {"/QFINST.EXE", 0, ""},
    {"vtxsetupAb3dE9/QFINST.EXE", 0, ""},  // relative
    {"/tmp/vtxsetupAb3dE9/../QFINST.EXE", 0, ""},
};

TEST(TidyTest, TheModulePathMustNameACopyInAPrivateFolder) {
  for (const ParseCase& c : kParses) {
    ModulePath m;
    EXPECT_EQ(ParseModulePath(c.commandLine, m), c.answer) << c.commandLine;
    if (c.answer) {
      EXPECT_EQ(m.path, c.commandLine);
      EXPECT_EQ(m.moduleName, c.module) << c.commandLine;
    }
  }
}

// A child that runs until its gate is closed, standing for the setup
// program.
struct Gated {
  Gated() {
    int gate[2];
    // Close-on-exec keeps the write end out of every child. If one held it, closing ours would not
    // give the shell its end of file and it would never exit.
    if (pipe2(gate, O_CLOEXEC) != 0) std::abort();
    win::SpawnOptions options;
    options.inherit = {gate[0]};
    child = win::SpawnProgram({"/bin/sh", "-c", "read x <&" + std::to_string(gate[0])}, options);
    close(gate[0]);
    write = gate[1];
    // The child cannot have been reaped yet, so the pid still names it.
    pidfd = win::OpenProcess(child.pid);
  }
  // The gate must close before the wait, or the wait would block on a shell still reading. A
  // second call, from the destructor, skips the close and its waitpid merely fails.
  void End() {
    if (write >= 0) close(write);
    write = -1;
    waitpid(child.pid, nullptr, 0);
  }
  ~Gated() { End(); }
  win::Spawned child;
  int write = -1;
  win::UniqueFd pidfd;
};

class TidyRunTest : public ::testing::Test {
 protected:
  TidyRunTest() {
    std::string pattern = (root_ / "vtxsetupXXXXXX").string();
    // mkdtemp fills in six characters and creates the folder with mode 0700, so it meets TIDY's
    // checks on name, owner and permissions.
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    copy_ = folder_ / "QFINST.EXE";
    std::ofstream(copy_) << "setup program";
  }
  // Starts TIDY with the path and the descriptor.
  win::Spawned Start(const fs::path& path, int fd) {
    win::SpawnOptions options;
    // The number is also passed as text, so the descriptor must keep it in the child.
    if (fd >= 0) options.inherit = {fd};
    return win::SpawnProgram({VTX_TIDY, path.string(), std::to_string(fd)}, options);
  }
  static int Finish(const win::Spawned& s) {
    int status = 0;
    waitpid(s.pid, &status, 0);
    // A death by signal gives -1, which cannot pass for an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Waits until the process sleeps in poll (what TIDY's wait is).
  static bool WaitsInPoll(pid_t pid) {
    // At most 2000 tries 10 ms apart, about 20 seconds. While the process is running, the proc
    // file holds a word instead of a number, so the extraction fails and the loop tries again.
    for (int i = 0; i < 2000; ++i) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
      long number = -1;
      if (in >> number && (number == SYS_poll || number == SYS_ppoll)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  testing_support::TempFolder root_{"vtxtidy"};
  fs::path folder_, copy_;
};

TEST_F(TidyRunTest, TheCopyGoesOnceTheSetupProgramHasEndedAndNotBefore) {
  Gated setup;
  const win::Spawned tidy = Start(copy_, setup.pidfd.Get());
  ASSERT_TRUE(tidy);
  // Without this, finding the copy could just mean that TIDY had not got that far yet.
  ASSERT_TRUE(WaitsInPoll(tidy.pid));
  EXPECT_TRUE(fs::exists(copy_));
  setup.End();
  EXPECT_EQ(Finish(tidy), 0);
  EXPECT_FALSE(fs::exists(copy_));
  EXPECT_FALSE(fs::exists(folder_));  // the folder goes with it
}

TEST_F(TidyRunTest, ASetupProgramThatHasEndedLetsTheCopyGoAtOnce) {
  Gated setup;
  // Closed by hand because End would also reap the child; the -1 keeps the destructor from closing
  // the descriptor twice.
  close(setup.write);
  setup.write = -1;
  win::WaitForProcess(setup.pidfd.Get());  // ended, not yet reaped
  EXPECT_EQ(Finish(Start(copy_, setup.pidfd.Get())), 0);
  EXPECT_FALSE(fs::exists(copy_));
}

// What TIDY was not given by the bootstrap deletes nothing, at once.
TEST_F(TidyRunTest, AnythingButTheBootstrapsCopyAndProcessDeletesNothing) {
  // This process stays alive throughout, so a TIDY that accepted its arguments would wait on it
  // and Finish would hang.
  Gated setup;
  const fs::path outside = root_ / "QFINST.EXE";
  std::ofstream(outside) << "not ours";
  EXPECT_EQ(Finish(Start(outside, setup.pidfd.Get())), 0);
  EXPECT_TRUE(fs::exists(outside));

  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
  EXPECT_EQ(Finish(Start(copy_, pipe[0])), 0);  // not a process descriptor
  close(pipe[0]);
  close(pipe[1]);
  EXPECT_EQ(Finish(win::SpawnProgram({VTX_TIDY, copy_.string()})), 0);  // none at all
  EXPECT_EQ(Finish(Start(copy_, 99)), 0);                               // not open
  fs::permissions(folder_, fs::perms(0755));                            // another's folder
  // The descriptor is valid here, so only the folder's mode can refuse: 0755 & 077 leaves 055.
  EXPECT_EQ(Finish(Start(copy_, setup.pidfd.Get())), 0);
  EXPECT_TRUE(fs::exists(copy_));
}

}  // namespace
