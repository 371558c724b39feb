// A CUPS scheduler of the test's own: cupsd started in a temporary folder
// with its own configuration (file: devices allowed), listening on a socket
// there, which this process and the programs it starts use while the object
// lives. Queues print to files in the folder. A missing tool fails the test
// (Debian cups, cups-client).
#pragma once

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/command/command.h"
#include "testing/files/files.h"

extern char** environ;

namespace testing_support {

class TestScheduler {
 public:
  // VTX.INI's [Printers] for a queue "Label_203" (AddQueue with LabelPpd)
  // through the page-printer driver, the default printer.
  static constexpr const char* kLabelPrinters =
      "[Printers]\r\nPrinter 1=Label_203,GDILBL.DLL,LPT1:\r\nDefault=Label_203,LPT1:\r\n";

  // The committed PPD of a 4 x 6 inch label printer at 203 dpi that passes
  // PDF through unchanged.
  static std::filesystem::path LabelPpd() {
    return std::filesystem::path(VTX_SOURCE_DIR) / "testing/cupsd/label-203dpi.ppd";
  }

  // logLevel: what the scheduler writes to its error_log ("debug" shows the
  // options each job's filters get).
  explicit TestScheduler(const std::string& logLevel = "warn") {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vtx-cupsd-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      ADD_FAILURE() << "no temporary folder";
      return;
    }
    dir_ = pattern;
    // Filters run as the scheduler's user (lp under root) and must reach the spool.
    ::chmod(dir_.c_str(), 0755);
    for (const char* sub : {"spool", "spool/tmp", "state", "cache", "out"}) fs::create_directories(dir_ / sub);
    socket_ = (dir_ / "cups.sock").string();
    const std::string d = dir_.string();
    std::ofstream(dir_ / "cupsd.conf") << "Listen " << socket_ << "\n"
                                       << "LogLevel " << logLevel << "\n"
                                       << "Browsing No\nBrowseLocalProtocols none\n"
                                          "DefaultAuthType None\nWebInterface No\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                          "</Policy>\n";
    std::ofstream(dir_ / "cups-files.conf")
        << "FileDevice Yes\nServerRoot " << d << "\nRequestRoot " << d << "/spool\nTempDir " << d
        << "/spool/tmp\nStateDir " << d << "/state\nCacheDir " << d << "/cache\nErrorLog " << d
        << "/error_log\nAccessLog " << d << "/access_log\nPageLog " << d << "/page_log\nPrintcap " << d << "/printcap\n"
        << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    const std::string cupsd = Find("cupsd");
    if (cupsd.empty()) {
      ADD_FAILURE() << "cupsd is missing (Debian package cups)";
      return;
    }
    std::vector<std::string> args = {cupsd, "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = d + "/cupsd.out";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cupsd did not start";
      return;
    }
    if (!WaitForSocket()) {
      ADD_FAILURE() << "cupsd does not answer:\n" << Log();
      return;
    }
    // This process and every program it starts ask this scheduler, with no
    // client settings or saved options of the user's.
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? old : "", old != nullptr});
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    ::setenv("CUPS_SERVERROOT", (dir_ / "client").c_str(), 1);
    cupsSetServer(socket_.c_str());
    running_ = true;
  }

  ~TestScheduler() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      bool ended = false;
      for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    for (const Saved& s : saved_) {
      if (s.had)
        ::setenv(s.name, s.value.c_str(), 1);
      else
        ::unsetenv(s.name);
    }
    if (running_) cupsSetServer(nullptr);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TestScheduler(const TestScheduler&) = delete;
  TestScheduler& operator=(const TestScheduler&) = delete;

  bool running() const { return running_; }
  const std::filesystem::path& dir() const { return dir_; }

  // Adds an enabled queue on a file: device with the PPD and lpadmin's
  // further arguments; answers the file the queue writes.
  std::filesystem::path AddQueue(const std::string& name, const std::filesystem::path& ppd,
                                 const std::vector<std::string>& more = {}) {
    std::filesystem::path out = dir_ / "out" / (name + ".pdf");
    std::vector<std::string> args = {Find("lpadmin"),          "-p", name,        "-E", "-v",
                                     "file://" + out.string(), "-P", ppd.string()};
    args.insert(args.end(), more.begin(), more.end());
    Run(args);
    return out;
  }

  // Runs a tool of cups-client (lpadmin, lpstat, cupsreject...); a failure
  // fails the test. Answers its output.
  std::string Run(std::vector<std::string> args) {
    if (args.empty() || args[0].find('/') == std::string::npos) args[0] = Find(args.empty() ? "" : args[0]);
    const ToolRun run = RunTool(args, true);
    EXPECT_TRUE(run.started) << "a tool of cups-client is missing";
    EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.output;
    return run.output;
  }

  // Waits until the scheduler has no job left to do; false after the limit.
  bool WaitForJobs(std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const ToolRun run = RunTool({Find("lpstat"), "-o"}, false);
      if (run.started && run.exitCode == 0 && run.output.empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::string Log() const { return ReadFileText(dir_ / "cupsd.out") + ReadFileText(dir_ / "error_log"); }

  // A program on PATH or in the system folders, where cupsd and lpadmin lie.
  static std::string Find(const std::string& program) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin";
    for (std::size_t start = 0; start <= path.size();) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      std::string candidate = path.substr(start, end - start) + "/" + program;
      if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return {};
  }

 private:
  bool WaitForSocket() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      socket_.copy(addr.sun_path, sizeof addr.sun_path - 1);
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  struct Saved {
    const char* name;
    std::string value;
    bool had;
  };
  std::filesystem::path dir_;
  std::string socket_;
  pid_t pid_ = -1;
  bool running_ = false;
  std::vector<Saved> saved_;
};

}  // namespace testing_support
