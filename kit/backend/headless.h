// The headless backend: windows and dialogs are plain objects. A message box
// writes "caption: text" to the error stream; one that asks a question reads
// its answer as a line (y, n, c; o or y for OK and c or n for Cancel in an
// OK/Cancel box) and answers No at the end of input (Cancel where it offers
// Cancel). A file dialog reads a path as a line and is cancelled at the end
// of input; a folder dialog reads a folder as a line, and an empty line (or
// the end of input) keeps the folder offered. A modal dialog is filled by the handler
// registered for its template, else cancelled. When the queue is idle the
// input is read to its end, then the main window is closed. A paint is
// recorded, not drawn.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "kit/backend/backend.h"

namespace kit {

// The lines a headless run answers from, and where it tells what it asks.
class HeadlessInput {
 public:
  HeadlessInput(std::istream& in, std::ostream& err) : in_(in), err_(err) {}
  // The next line without its line end; false at the end of input.
  bool ReadLine(std::string& line);
  // One line to the error stream.
  void Tell(std::string_view text);

 private:
  std::istream& in_;
  std::ostream& err_;
};

// How a dialog built from one template is filled headless: set its controls
// from input lines and end it (OK or Cancel).
using HeadlessFill = std::function<void(zDialog&, HeadlessInput&)>;
// Registers (or, with an empty fill, removes) the fill of a template id.
void RegisterHeadlessFill(int templateId, HeadlessFill fill);

// One drawing operation of a headless paint, as recorded.
struct PaintOp {
  enum class Kind { Fill, Text, Bitmap, MonoBitmap };
  Kind kind = Kind::Fill;
  zRect rect;                    // the fill, the text's extent, a bitmap's destination
  zRect from;                    // a bitmap's source rectangle
  const void* source = nullptr;  // the bitmap drawn
  zColour colour;                // fill or text colour
  zColour back;                  // background colour
  std::string text;
  zFont font;
  bool transparent = false;
};

class HeadlessBackend : public Backend {
 public:
  // Standard input and standard error.
  HeadlessBackend();
  HeadlessBackend(std::istream& in, std::ostream& err);

  int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) override;
  bool FileDialog(bool save, win::OpenFileName& ofn) override;
  bool FolderDialog(win::BrowseFolder& bf) override;
  void RunModal(zDialog& dialog) override;
  void Idle(zApp& app) override;
  std::unique_ptr<zPaintContext> BeginPaint(zWindow& w) override;
  bool IsDialogMessage(zWindow& w, const zMessage& m) override;
  zRect Desktop() const override;
  void Beep() override { ++beeps_; }
  void WindowDestroyed(zWindow& w) override;

  // Text metrics of the headless paint context (8-point sans serif on a
  // 96 dpi screen); a font of cell height h measures h high and h * 6 / 13
  // wide a character (at least 1).
  static constexpr int kCharWidth = 6;
  static constexpr int kTextHeight = 13;
  static zSize MeasureText(const zFont& font, std::string_view text);

  // What the last paint of w drew (empty before its first paint).
  const std::vector<PaintOp>& LastPaint(const zWindow& w) const;
  void KeepPaint(const zWindow& w, std::vector<PaintOp> ops) { paints_[&w] = std::move(ops); }
  // How often the program beeped.
  int Beeps() const { return beeps_; }

 protected:
  HeadlessInput& Input() { return input_; }

 private:
  HeadlessInput input_;
  const zWindow* closeSent_ = nullptr;
  std::map<const zWindow*, std::vector<PaintOp>> paints_;
  int beeps_ = 0;
};

}  // namespace kit
