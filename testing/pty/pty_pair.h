// A pseudo-terminal pair for port tests: the slave stands behind a
// dosdevices link in a Windows directory, the master is the far end (the
// printer).
#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class PtyPair {
 public:
  PtyPair() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
  }
  ~PtyPair() {
    HangUp();
    close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // dosdevices/<name> in windir leads to the slave.
  void Link(const std::filesystem::path& windir, const std::string& name) const {
    std::filesystem::create_directories(windir / "dosdevices");
    std::filesystem::create_symlink(ttyname(slave_), windir / "dosdevices" / name);
  }

  // Reads at the far end until n bytes arrived or the wait is over.
  std::string ReadFar(std::size_t n, std::chrono::milliseconds wait = std::chrono::seconds(1)) const {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      ssize_t r = read(master_, buf, sizeof buf);
      if (r > 0) got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }

  // Sends bytes from the far end; false when not all went.
  bool WriteFar(std::string_view text) const {
    return write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  termios SlaveSettings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  // The far end goes away.
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  int master() const { return master_; }
  int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace testing_support
