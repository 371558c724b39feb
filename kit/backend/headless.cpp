#include "kit/backend/headless.h"

#include <cctype>
#include <iostream>
#include <map>

#include "kit/app/app.h"
#include "kit/dialog/dialog.h"
#include "kit/dialog/msgbox.h"

namespace kit {

namespace {

std::map<int, HeadlessFill>& Fills() {
  static std::map<int, HeadlessFill> fills;
  return fills;
}

// Measures text with fixed metrics and draws nothing.
class HeadlessPaint : public zPaintContext {
 public:
  explicit HeadlessPaint(zRect area) : area_(area) {}
  zRect PaintArea() const override { return area_; }
  void FillRect(const zRect&, zColour) override {}
  zSize TextExtent(std::string_view text) override {
    return {static_cast<int>(text.size()) * HeadlessBackend::kCharWidth, HeadlessBackend::kTextHeight};
  }
  void TextOut(int, int, std::string_view, bool) override {}

 private:
  zRect area_;
};

}  // namespace

bool HeadlessInput::ReadLine(std::string& line) {
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void HeadlessInput::Tell(std::string_view text) { err_ << text << '\n' << std::flush; }

void RegisterHeadlessFill(int templateId, HeadlessFill fill) {
  if (fill)
    Fills()[templateId] = std::move(fill);
  else
    Fills().erase(templateId);
}

HeadlessBackend::HeadlessBackend() : input_(std::cin, std::cerr) {}
HeadlessBackend::HeadlessBackend(std::istream& in, std::ostream& err) : input_(in, err) {}

int HeadlessBackend::MessageBox(zWindow*, std::string_view text, std::string_view caption, unsigned flags) {
  std::string shown(caption);
  shown += ": ";
  shown += text;
  input_.Tell(shown);
  const unsigned buttons = flags & win::MB_TYPEMASK;
  if (buttons != win::MB_YESNO && buttons != win::MB_YESNOCANCEL) return win::IDOK;
  const bool offersCancel = buttons == win::MB_YESNOCANCEL;
  // The first letter of a line answers; a line that answers nothing is
  // skipped, so a stray blank line does not decide the question.
  std::string line;
  while (input_.ReadLine(line)) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) continue;
    switch (std::tolower(static_cast<unsigned char>(line[i]))) {
      case 'y':
        return win::IDYES;
      case 'n':
        return win::IDNO;
      case 'c':
        if (offersCancel) return win::IDCANCEL;
        break;
      default:
        break;
    }
  }
  return offersCancel ? win::IDCANCEL : win::IDNO;
}

bool HeadlessBackend::FileDialog(bool, win::OpenFileName& ofn) {
  input_.Tell(ofn.title + ": " + ofn.file);
  std::string line;
  if (!input_.ReadLine(line)) return false;
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return false;  // an empty line is Cancel
  std::size_t last = line.find_last_not_of(" \t");
  ofn.file = line.substr(first, last - first + 1);
  return true;
}

void HeadlessBackend::RunModal(zDialog& dialog) {
  auto it = Fills().find(dialog.TemplateId());
  if (it != Fills().end()) it->second(dialog, input_);
}

void HeadlessBackend::Idle(zApp& app) {
  // Nothing can happen but input: read it to its end, then close the main
  // window; if that did not end the loop, end it.
  std::string line;
  while (input_.ReadLine(line)) {
  }
  zWindow* main = app.MainWindow();
  if (main && closeSent_ != main) {
    closeSent_ = main;
    win::PostMessage(main, win::WM_CLOSE, 0, 0);
  } else {
    app.Quit(0);
  }
}

std::unique_ptr<zPaintContext> HeadlessBackend::BeginPaint(zWindow& w) {
  return std::make_unique<HeadlessPaint>(w.ClientRect());
}

void HeadlessBackend::WindowDestroyed(zWindow& w) {
  if (closeSent_ == &w) closeSent_ = nullptr;
}

bool HeadlessBackend::IsDialogMessage(zWindow&, const zMessage&) { return false; }

zRect HeadlessBackend::Desktop() const { return {0, 0, 640, 480}; }

}  // namespace kit
