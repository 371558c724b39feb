/*
 * Answers boxes and dialogs from lines of an input stream and records paints instead of drawing
 * them. Boxes, file and folder dialogs and modal fills all read through the one input_, so lines
 * are used up in the order the program asks. BeginPaint hands out a HeadlessPaint, which gathers
 * operations and gives them to the backend when it is destroyed; LastPaint reads them from there.
 * Idle uses up the remaining lines and then works towards ending the program.
 */
#include "kit/backend/headless.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <span>

#include "kit/app/app.h"
#include "kit/dialog/dialog.h"
#include "kit/dialog/msgbox.h"

namespace kit {

namespace {

// One map for all headless backends. Being a local static, it is built at first use, so a fill can
// be registered even while other globals are still being initialized.
std::map<int, HeadlessFill>& Fills() {
  static std::map<int, HeadlessFill> fills;
  return fills;
}

// Records what a paint draws, for the backend to keep when it ends.
class HeadlessPaint : public zPaintContext {
 public:
  HeadlessPaint(HeadlessBackend& backend, const zWindow& w) : backend_(backend), window_(w), area_(w.ClientRect()) {}
  // The record is handed over here and not before, so LastPaint shows the previous paint until
  // this context is gone. The backend must outlive the context.
  ~HeadlessPaint() override { backend_.KeepPaint(window_, std::move(ops_)); }
  zRect PaintArea() const override { return area_; }
  void FillRect(const zRect& r, zColour c) override {
    PaintOp& op = Add(PaintOp::Kind::Fill, r);
    op.colour = c;
  }
  zSize TextExtent(std::string_view text) override { return HeadlessBackend::MeasureText(Font(), text); }
  void TextOut(int x, int y, std::string_view text, bool transparent) override {
    const zSize e = TextExtent(text);
    PaintOp& op = Add(PaintOp::Kind::Text, {x, y, e.width, e.height});
    op.text = text;
    op.font = Font();
    op.transparent = transparent;
  }
  void DrawBitmap(const zBitmap& bitmap, const zRect& from, const zRect& to) override {
    PaintOp& op = Add(PaintOp::Kind::Bitmap, to);
    op.from = from;
    // Just the address is kept: it can be compared at any time, but followed only while the bitmap
    // lives, and op.kind tells which type it points to.
    op.source = &bitmap;
  }
  void DrawMonoBitmap(const win::Bitmap& bitmap, const zRect& from, const zRect& to) override {
    PaintOp& op = Add(PaintOp::Kind::MonoBitmap, to);
    op.from = from;
    op.source = &bitmap;
  }

 private:
  PaintOp& Add(PaintOp::Kind kind, const zRect& r) {
    // The reference returned is good until the next Add, which may move the operations in memory.
    PaintOp& op = ops_.emplace_back();
    op.kind = kind;
    op.rect = r;
    op.colour = TextColour();
    op.back = BackColour();
    return op;
  }

  HeadlessBackend& backend_;
  const zWindow& window_;
  zRect area_;
  std::vector<PaintOp> ops_;
};

}  // namespace

bool HeadlessInput::ReadLine(std::string& line) {
  if (!std::getline(in_, line)) return false;
  // getline cuts at the line feed, so a line ended by CR LF still carries its CR; without this, a
  // blank line would not look empty.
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
  // Each answer letter and what it answers; at the end of input the last
  // one answers.
  struct Letter {
    char letter;
    int answer;
  };
  static constexpr Letter kYesNo[] = {{'y', win::IDYES}, {'n', win::IDNO}};
  static constexpr Letter kYesNoCancel[] = {{'y', win::IDYES}, {'n', win::IDNO}, {'c', win::IDCANCEL}};
  static constexpr Letter kOkCancel[] = {
      {'o', win::IDOK}, {'y', win::IDOK}, {'n', win::IDCANCEL}, {'c', win::IDCANCEL}};
  std::span<const Letter> letters;
  // The mask drops the icon bits, so MB_YESNO | MB_ICONQUESTION is still found as MB_YESNO.
  switch (flags & win::MB_TYPEMASK) {
    case win::MB_YESNO: letters = kYesNo; break;
    case win::MB_YESNOCANCEL: letters = kYesNoCancel; break;
    case win::MB_OKCANCEL: letters = kOkCancel; break;
    // A box with one answer returns before reading, which leaves the next line for the next
    // question.
    default: return win::IDOK;
  }
  // The first letter of a line answers; a line that answers nothing is
  // skipped, so a stray blank line does not decide the question.
  std::string line;
  while (input_.ReadLine(line)) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) continue;
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast through unsigned char.
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    for (const Letter& l : letters)
      if (l.letter == first) return l.answer;
  }
  return letters.back().answer;
}

bool HeadlessBackend::FolderDialog(win::BrowseFolder& bf) {
  input_.Tell(bf.title + ": " + bf.folder);
  std::string line;
  if (!input_.ReadLine(line)) return false;
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return false;  // an empty line keeps the folder
  std::size_t last = line.find_last_not_of(" \t");
  // For " /media/disk 2/ " first is 1 and last is 14, so 14 characters are kept, the inner blank
  // among them.
  bf.folder = line.substr(first, last - first + 1);
  return true;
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
  // With no fill, or one that returns without ending the dialog, the dialog is left unended and
  // zDialog::RunModal turns that into Cancel.
  if (it != Fills().end()) it->second(dialog, input_);
}

void HeadlessBackend::Idle(zApp& app) {
  // Nothing can happen but input: read it to its end, then close the main
  // window; if that did not end the loop, end it.
  std::string line;
  while (input_.ReadLine(line)) {
  }
  zWindow* main = app.MainWindow();
  // The same main window idling a second time has already had its close, so the loop is quit, as
  // it is with no main window. A different main window first gets a close of its own.
  if (main && closeSent_ != main) {
    closeSent_ = main;
    win::PostMessage(main, win::WM_CLOSE, 0, 0);
  } else {
    app.Quit(0);
  }
}

std::unique_ptr<zPaintContext> HeadlessBackend::BeginPaint(zWindow& w) {
  return std::make_unique<HeadlessPaint>(*this, w);
}

void HeadlessBackend::WindowDestroyed(zWindow& w) {
  // Both records are keyed by address, which a later window may get again; left behind, they would
  // make it look already closed or already painted.
  if (closeSent_ == &w) closeSent_ = nullptr;
  paints_.erase(&w);
}

zSize HeadlessBackend::MeasureText(const zFont& font, std::string_view text) {
  const int h = font.Description().height;
  const int height = h == 0 ? kTextHeight : (h < 0 ? -h : h);
  // A height of -26 counts as 26 and gives 26 * 6 / 13 = 12 a character, so "abc" measures 36 by
  // 26. A height of 1 would give 0, which max raises to 1.
  const int charWidth = h == 0 ? kCharWidth : std::max(1, height * kCharWidth / kTextHeight);
  return {static_cast<int>(text.size()) * charWidth, height};
}

const std::vector<PaintOp>& HeadlessBackend::LastPaint(const zWindow& w) const {
  // A shared empty list lets a reference be returned without adding an entry for a window that was
  // never painted.
  static const std::vector<PaintOp> none;
  auto it = paints_.find(&w);
  return it == paints_.end() ? none : it->second;
}

bool HeadlessBackend::IsDialogMessage(zWindow&, const zMessage&) { return false; }

zRect HeadlessBackend::Desktop() const { return {0, 0, 640, 480}; }

}  // namespace kit
