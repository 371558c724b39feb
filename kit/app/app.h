// The application object and its message queue: posted and sent messages, the
// message loop until WM_QUIT, and the Windows-style functions the program
// calls on them. One thread; the queue belongs to the program's one zApp.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class zWindow;

namespace win {

inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_USER = 0x0400;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMINNOACTIVE = 7;

}  // namespace win

// One message: its window (null for a message to the program), number and
// two parameters. A command carries its identifier in wParam and its
// parameter (64 bits here, a pointer where Windows had a far pointer) in lParam.
struct zMessage {
  zWindow* window = nullptr;
  unsigned message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

class zApp {
 public:
  zApp(std::string commandLine, int showCommand);
  ~zApp();
  zApp(const zApp&) = delete;
  zApp& operator=(const zApp&) = delete;

  // The program's application object; null when none exists.
  static zApp* Current();

  const std::string& CommandLine() const { return commandLine_; }
  int ShowCommand() const { return showCommand_; }

  // The main frame: its close ends the program.
  zWindow* MainWindow() const { return mainWindow_; }
  void SetMainWindow(zWindow* w) { mainWindow_ = w; }

  // Serves messages until WM_QUIT; answers its exit code.
  int Run();
  // The value carried by the WM_QUIT that ended the loop (0 before).
  int ExitCode() const { return exitCode_; }

  void Post(const zMessage& m) { queue_.push_back(m); }
  // The next message, removed: posted messages first, then a pending quit,
  // then a paint of an invalidated window. False when there is none.
  bool Peek(zMessage& m);
  // Like Peek, but waits (through the backend) until there is a message.
  // False for WM_QUIT.
  bool Get(zMessage& m);
  void Quit(int code);

  void Invalidate(zWindow* w);
  // A window went away: its posted messages and paints are dropped.
  void Forget(const zWindow* w);

 private:
  std::string commandLine_;
  int showCommand_;
  zApp* previous_;
  zWindow* mainWindow_ = nullptr;
  std::deque<zMessage> queue_;
  std::vector<zWindow*> invalid_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  int exitCode_ = 0;
};

namespace win {

// Queues a message for w (which may be null: a message to the program);
// false when there is no application object.
bool PostMessage(zWindow* w, unsigned message, std::uint64_t wParam, std::int64_t lParam);
// Hands the message to w at once and answers its result; 0 for a window
// that does not exist.
std::int64_t SendMessage(zWindow* w, unsigned message, std::uint64_t wParam, std::int64_t lParam);
// Ends the message loop with code once the queued messages are served.
void PostQuitMessage(int code);
// Takes the next message (removing it); false when the queue is empty.
bool PeekMessage(zMessage& m);
void TranslateMessage(const zMessage& m);
std::int64_t DispatchMessage(const zMessage& m);
// Whether w is a window that exists (created and not yet destroyed).
bool IsWindow(const zWindow* w);

}  // namespace win
