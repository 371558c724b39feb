// Installing the built system from the media that install/make-media.sh
// makes of it: INSTALL on disk 1 starts the setup program, which expands
// every file into the install directory (checked against the originals and
// against msexpand), joins the two parts of vtxprint, prompts for disk 2 and
// takes its folder, and makes the program group; TIDY then removes the
// setup copy. The failures run the setup program itself on the same media.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::RunTool;

namespace {

const fs::path kSource = VTX_SOURCE_DIR;

fs::path BinDir() { return win::ProgramFile().parent_path(); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a child does between fork and exec.
struct ChildSetup {
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool asNobody = false;
};

// Runs a program with standard input from a file and standard error into
// one; answers its exit status (-1 when it did not end normally).
int RunWith(const std::vector<std::string>& args, const fs::path& input, const fs::path& errors,
            const ChildSetup& setup = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setup.fileSizeLimit != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
      rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int in = open(input.c_str(), O_RDONLY);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(in, 0);
    dup2(err, 2);
    if (setup.asNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(126);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MediaTest : public ::testing::Test {
 protected:
  // The media made of the build's bin/: by the test run once before these
  // ($VTX_TEST_MEDIA), else here.
  static void SetUpTestSuite() {
    setenv("VTX_HEADLESS", "1", 1);  // the programs started run without windows
    if (const char* made = std::getenv("VTX_TEST_MEDIA")) {
      made_ = made;
      return;
    }
    built_ = std::make_unique<testing_support::TempFolder>("vtxmedia");
    made_ = *built_ / "made";
    const auto run = RunTool({(kSource / "install/make-media.sh").string(), BinDir().string(), made_.string()}, true);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  static void TearDownTestSuite() { built_.reset(); }

  // A fresh user: drive C: in a folder of its own, scratch XDG folders, a
  // temporary folder for the private copies, and a PATH whose xdg-open only
  // records.
  MediaTest()
      : xdg_(root_.path()),
        windir_("VTX_WINDIR", (root_ / "windir").string()),
        tmp_("TMPDIR", (root_ / "tmp").string()),
        path_("PATH", (root_ / "bin").string() + ":" + std::getenv("PATH")) {
    fs::create_directories(root_ / "windir/dosdevices");
    fs::create_directories(root_ / "drive c");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "bin");
    fs::create_symlink(root_ / "drive c", root_ / "windir/dosdevices/c:");
    testing_support::WriteArgvStub(root_ / "bin/xdg-open", root_ / "xdg-open.rec");
    // The media copied into a folder with blanks, where a test may change them.
    fs::copy(made_, media_, fs::copy_options::recursive);
  }

  fs::path Disk(int n) const { return media_ / ("disk" + std::to_string(n)); }
  fs::path Installed() const { return root_ / "drive c/vtx"; }

  void Answer(const std::string& lines) { std::ofstream(root_ / "answers") << lines; }

  // The setup program run on disk 1; answers what it showed. Run as
  // another user, it is a copy in the scratch folder, which that user can
  // reach wherever the build lies.
  std::vector<std::string> RunSetup(const ChildSetup& setup = {}) {
    fs::path program = BinDir() / "qfinst";
    if (setup.asNobody) {
      fs::copy_file(program, root_ / "qfinst");
      program = root_ / "qfinst";
    }
    EXPECT_EQ(RunWith({program.string(), Disk(1).string() + "/"}, root_ / "answers", root_ / "shown", setup), 0);
    return Lines(ReadFileText(root_ / "shown"));
  }

  // Regular files below the install directory.
  std::vector<fs::path> InstalledFiles() const {
    std::vector<fs::path> files;
    if (!fs::exists(Installed())) return files;
    for (const auto& e : fs::recursive_directory_iterator(Installed()))
      if (e.is_regular_file()) files.push_back(fs::relative(e.path(), Installed()));
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::unique_ptr<testing_support::TempFolder> built_;
  static fs::path made_;
  testing_support::TempFolder root_{"vtxmedia"};
  testing_support::ScratchXdg xdg_;
  testing_support::ScopedEnv windir_, tmp_, path_;
  const fs::path media_ = root_ / "install media";
};

std::unique_ptr<testing_support::TempFolder> MediaTest::built_;
fs::path MediaTest::made_;

const char kAbortNotice[] =
    "Abort Install: Veltrascribe failed to install.  You must run install again before you may run Veltrascribe.";

TEST_F(MediaTest, TwoDisksInstallThroughTheBootstrap) {
  // A form the user has made is kept over the one on the disk.
  std::ofstream(root_ / "SHIP.FRM") << "the form as shipped, longer than sixteen bytes";
  ASSERT_EQ(RunTool({"mscompress", (root_ / "SHIP.FRM").string()}, true).exitCode, 0);
  fs::rename(root_ / "SHIP.FRM_", Disk(1) / "SHIP.FR_");
  std::ofstream(Disk(1) / "INSTALL.DAT", std::ios::app) << "-1 SHIP.FRM 46\n";
  fs::create_directories(Installed());
  std::ofstream(Installed() / "SHIP.FRM") << "mine";

  // Keep c:\vtx\, OK at the disk prompt, disk 2's folder, no readme.
  Answer("\no\n" + Disk(2).string() + "\nc\n");
  ASSERT_EQ(RunWith({(Disk(1) / "INSTALL").string()}, root_ / "answers", root_ / "shown"), 0);
  // The private folder goes once the setup program has ended.
  for (int i = 0; i < 6000 && !fs::is_empty(root_ / "tmp"); ++i) usleep(10000);
  ASSERT_TRUE(fs::is_empty(root_ / "tmp"));

  EXPECT_EQ(Lines(ReadFileText(root_ / "shown")),
            (std::vector<std::string>{"Install Directory: c:\\vtx\\", "Install: Please insert disk #2",
                                      "Folder of disk #2: " + Disk(1).string() + "/",
                                      "Success: Veltrascribe Installed Successfully"}));
  // Every driver of the build is installed but those of the tests alone.
  const std::string testDrivers = ReadFileText(BinDir() / "test-drivers.txt");
  std::vector<fs::path> drivers;
  for (const auto& e : fs::directory_iterator(BinDir() / "DRIVERS")) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".so" && testDrivers.find(name + "\n") == std::string::npos)
      drivers.push_back(fs::path("DRIVERS") / name);
  }
  ASSERT_NE(testDrivers.find("fakedrv.so\n"), std::string::npos);
  std::vector<fs::path> expected = drivers;
  for (const char* f : {"SHIP.FRM", "libvtxshared.so", "read.me", "vtxprint"}) expected.emplace_back(f);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(InstalledFiles(), expected);
  EXPECT_EQ(ReadFileText(Installed() / "SHIP.FRM"), "mine");

  // Byte for byte: the originals, and what msexpand makes of the media.
  struct Shipped {
    fs::path installed, original;
    std::vector<fs::path> compressed;
  };
  const Shipped shipped[] = {
      {"vtxprint", BinDir() / "vtxprint", {Disk(1) / "vtxprint.1_", Disk(2) / "vtxprint.2_"}},
      {"libvtxshared.so", BinDir() / "libvtxshared.so", {Disk(1) / "libvtxshared.so_"}},
      {"read.me", kSource / "README.md", {Disk(1) / "read.me_"}},
      {"DRIVERS/caret2lbl.so", BinDir() / "DRIVERS/caret2lbl.so", {Disk(2) / "caret2lbl.so_"}},
  };
  for (const Shipped& s : shipped) {
    const auto installed = ReadFileBytes(Installed() / s.installed);
    EXPECT_TRUE(installed == ReadFileBytes(s.original)) << s.installed;
    std::vector<std::uint8_t> expanded;
    for (const fs::path& c : s.compressed) {
      const auto run = testing_support::RunCommand("msexpand < '" + c.string() + "'");
      ASSERT_EQ(run.status, 0) << "msexpand (Debian package mscompress) is missing";
      expanded.insert(expanded.end(), run.output.begin(), run.output.end());
    }
    EXPECT_TRUE(installed == expanded) << s.installed << ": msexpand";
    const auto mode = fs::status(Installed() / s.installed).permissions();
    EXPECT_EQ(mode, s.installed == "read.me" ? fs::perms(0644) : fs::perms(0755)) << s.installed;
  }

  // The installed vtxprint prints the shipping labels through its driver.
  fs::copy(kSource / "examples", root_ / "examples", fs::copy_options::recursive);
  fs::copy(kSource / "examples/settings", root_ / "settings", fs::copy_options::recursive);
  const auto print = testing_support::RunCommand("cd '" + (root_ / "examples").string() + "' && printf '%s\\n' '" +
                                                 (root_ / "out.zpl").string() + "' | VTX_HEADLESS=1 VTX_WINDIR='" +
                                                 (root_ / "settings").string() + "' '" +
                                                 (Installed() / "vtxprint").string() + "' SHIP /I=N 2>&1");
  EXPECT_EQ(print.status, 0) << print.output;
  EXPECT_NE(ReadFileText(root_ / "out.zpl").find("^XZ"), std::string::npos);

  // The group's print item names the installed vtxprint.
  const std::string entry = ReadFileText(root_ / "data/applications/quillforge-veltrascribe-print.desktop");
  EXPECT_NE(entry.find("\nTryExec=" + (Installed() / "vtxprint").string() + "\n"), std::string::npos) << entry;
  EXPECT_FALSE(fs::exists(root_ / "xdg-open.rec"));
}

// The bootstrap starts the setup program and the clean-up program with
// argument vectors: a stub setup program records its own and waits.
TEST_F(MediaTest, TheBootstrapStartsBothProgramsWithArgumentVectors) {
  const fs::path gate = root_ / "gate";
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  std::ofstream(root_ / "QFINST.EXE") << "#!/bin/sh\n"
                                         "for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > '"
                                      << (root_ / "argv.part").string()
                                      << "'\n"
                                         "mv '"
                                      << (root_ / "argv.part").string() << "' '" << (root_ / "argv").string()
                                      << "'\n"
                                         "read x < '"
                                      << gate.string() << "'\n";
  ASSERT_EQ(RunTool({"mscompress", (root_ / "QFINST.EXE").string()}, true).exitCode, 0);
  fs::rename(root_ / "QFINST.EXE_", Disk(1) / "QFINST.EX_");
  Answer("");
  ASSERT_EQ(RunWith({(Disk(1) / "INSTALL").string()}, root_ / "answers", root_ / "shown"), 0);
  ASSERT_TRUE(testing_support::WaitForFile(root_ / "argv"));

  const std::vector<fs::path> folders(fs::directory_iterator(root_ / "tmp"), fs::directory_iterator{});
  ASSERT_EQ(folders.size(), 1u);
  const fs::path copy = folders[0] / "QFINST.EXE";
  EXPECT_EQ(testing_support::ReadArgvRecord(root_ / "argv"),
            (std::vector<std::string>{copy.string(), Disk(1).string() + "/"}));
  EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(folders[0] / "TIDY.EXE").permissions(), fs::perms(0700));

  // TIDY is waiting: its argument vector names the copy and a descriptor.
  std::vector<std::string> tidy;
  for (const auto& p : fs::directory_iterator("/proc")) {
    std::ifstream in(p.path() / "cmdline");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    if (all.rfind((folders[0] / "TIDY.EXE").string() + '\0', 0) != 0) continue;
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = all.find('\0', at);
      tidy.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  }
  ASSERT_EQ(tidy.size(), 3u);
  EXPECT_EQ(tidy[1], copy.string());
  EXPECT_GE(std::stoi(tidy[2]), 3);
  EXPECT_TRUE(fs::exists(copy));

  std::ofstream(gate) << "go\n";  // the setup program ends
  for (int i = 0; i < 2000 && fs::exists(folders[0]); ++i) usleep(10000);
  EXPECT_FALSE(fs::exists(folders[0]));
}

TEST_F(MediaTest, AFullDestinationIsReportedAndLeavesNoFile) {
  Answer("\n");
  const auto shown = RunSetup({1 << 20, false});  // 1 MB: libvtxshared.so does not fit
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Install Directory: c:\\vtx\\",
                       "Install Error: Error Writing " + (Installed() / "libvtxshared.so").string(), kAbortNotice}));
  EXPECT_TRUE(InstalledFiles().empty());
}

TEST_F(MediaTest, AReadOnlyDestinationIsReported) {
  fs::create_directories(Installed());
  fs::permissions(Installed(), fs::perms(0555));
  // Read as another user (root writes anywhere): the scratch folder opened.
  fs::permissions(root_.path(), fs::perms(0755));
  Answer("\n");
  const auto shown = RunSetup({RLIM_INFINITY, true});
  EXPECT_EQ(shown, (std::vector<std::string>{"Install Directory: c:\\vtx\\",
                                             "Install Error: Error with path" + (Installed() / "DRIVERS").string(),
                                             kAbortNotice}));
  EXPECT_TRUE(InstalledFiles().empty());
}

TEST_F(MediaTest, AMissingListIsReported) {
  fs::remove(Disk(1) / "INSTALL.DAT");
  Answer("\n");
  EXPECT_EQ(RunSetup(),
            (std::vector<std::string>{"Install Directory: c:\\vtx\\",
                                      "Install Error: INSTALL.DAT is missing or damaged: line 1", kAbortNotice}));
  EXPECT_TRUE(InstalledFiles().empty());
}

}  // namespace
