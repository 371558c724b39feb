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
inline constexpr unsigned WM_ACTIVATE = 0x0006;  // wParam WA_ACTIVE or WA_INACTIVE
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_GETDLGCODE = 0x0087;
inline constexpr unsigned WM_KEYDOWN = 0x0100;  // wParam the virtual key
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_COMMAND = 0x0111;
// Mouse messages: wParam the MK_ bits, lParam the point in the window's
// client area (x in the low 32 bits, y in the high 32 bits).
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_USER = 0x0400;

inline constexpr std::uint64_t WA_INACTIVE = 0;
inline constexpr std::uint64_t WA_ACTIVE = 1;

inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;

// Virtual keys.
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_F4 = 0x73;

// What a control answers to WM_GETDLGCODE: the keys it wants for itself
// rather than for the dialog keyboard handling.
inline constexpr std::int64_t DLGC_WANTARROWS = 0x0001;
inline constexpr std::int64_t DLGC_WANTTAB = 0x0002;
inline constexpr std::int64_t DLGC_WANTALLKEYS = 0x0004;
inline constexpr std::int64_t DLGC_WANTCHARS = 0x0080;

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
  // For keyboard and mouse input: the Shift, Ctrl and Alt keys held when the
  // input happened (kit::kShift, ...), which GetKeyState answers while the
  // message is served.
  std::uint8_t modifiers = 0;
};

namespace kit {

inline constexpr std::uint8_t kShift = 1;
inline constexpr std::uint8_t kCtrl = 2;
inline constexpr std::uint8_t kAlt = 4;

// The kit's own messages: what a screen hands back for the kit to do in its
// loop, never inside the screen's event handling.
inline constexpr unsigned WM_KIT_PRESS = 0x7F01;      // a dialog control or button pressed (wParam: id)
inline constexpr unsigned WM_KIT_FOCUSITEM = 0x7F02;  // a dialog control took the focus (wParam: id)
inline constexpr unsigned WM_KIT_ACTIVATE = 0x7F03;   // the screen activated a top-level window
inline constexpr unsigned WM_KIT_SETFOCUS = 0x7F04;   // the screen gave a window the focus
inline constexpr unsigned WM_KIT_CHOOSE = 0x7F05;     // a combo box item picked (wParam: id, lParam: index)

// Whether a message is keyboard or mouse input.
bool IsInputMessage(unsigned message);

}  // namespace kit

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
  // Takes w's pending paint out of the queue; answers whether it had one.
  bool TakePaint(const zWindow* w);
  // A window went away: its posted messages and paints are dropped.
  void Forget(const zWindow* w);

  // The modifiers of the input message served last.
  std::uint8_t Modifiers() const { return modifiers_; }

 private:
  std::string commandLine_;
  int showCommand_;
  zApp* previous_;
  zWindow* mainWindow_ = nullptr;
  std::deque<zMessage> queue_;
  std::vector<zWindow*> invalid_;
  std::uint8_t modifiers_ = 0;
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
// Answers a negative value while the key (VK_SHIFT, VK_CONTROL, VK_MENU) is
// held, as of the input message being served.
short GetKeyState(int vk);

}  // namespace win
