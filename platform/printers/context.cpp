/*
 * Implements device contexts that draw through cairo, either onto PDF pages for a printer or
 * straight onto a caller's image. A printer document runs StartDoc, then StartPage and EndPage for
 * each page, then EndDoc, which renames the finished PDF over the chosen file or submits it as a
 * print job. The shared state holds the printer's facts, the page layout and the open document,
 * and its flags make calls out of order return SP_ERROR. Errors while writing are remembered
 * there, so that a broken document is neither committed nor submitted.
 */
#include <cairo-pdf.h>

#include <cstdio>
#include <optional>

#include "platform/files/files.h"
#include "platform/printers/printers.h"
#include "platform/printers/settings.h"

namespace win {

struct PrinterDC::State {
  // The initialisers depend on the order of the fields: settings may be derived from facts, and
  // layout is computed from both.
  State(PrinterFacts f, const DevMode* devMode, bool information)
      : facts(std::move(f)),
        settings(devMode ? *devMode : printers::SettingsOf(facts)),
        layout(printers::LayoutOf(facts, settings)),
        info(information) {}
  // A copy's layout would still point into the other object's facts, and both would release the
  // same cairo objects and file.
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // A document still open when the context goes away is abandoned, not printed.
  ~State() { Drop(); }

  // The medium the document is laid out for, as a job names it.
  std::string MediumName() const {
    if (layout.medium) return layout.medium->name;
    // Without a matching medium in the layout, the default medium's name serves only if its size
    // equals the settings' paper size in both directions. Otherwise the name is empty and EndDoc
    // sends no media option.
    const PrinterMedium& d = facts.defaultMedium;
    if (printers::Tenths(d.width) == settings.dmPaperWidth && printers::Tenths(d.length) == settings.dmPaperLength)
      return d.name;
    return {};
  }

  // Cairo's stream callback, with the State as closure. A short write counts as a failure. While
  // dropping, data is discarded but success is returned, because finishing a PDF surface still
  // produces output.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* s = static_cast<State*>(closure);
    if (s->dropping) return CAIRO_STATUS_SUCCESS;
    const bool written = s->outputFile ? WriteAll(s->outputFile->Fd(), {data, length}) == length
                                       : s->file && std::fwrite(data, 1, length, s->file) == length;
    if (!written) {
      s->writeFailed = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // Ends the document's drawing; true when every byte was written.
  bool Finish() {
    // The context goes before its surface. Finishing the surface then sends the rest of the PDF
    // through Write, so the status and writeFailed are read only afterwards. Pointers are cleared,
    // which makes a second call harmless.
    if (cr) cairo_destroy(cr);
    cr = nullptr;
    bool ok = true;
    if (surface) {
      // An image stays its owner's to read.
      if (!image) cairo_surface_finish(surface);
      ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
    }
    surface = nullptr;
    inPage = false;
    return ok && !writeFailed;
  }

  // Abandons the document: nothing is written or submitted.
  void Drop() {
    // Must be set before Finish, or the end of the abandoned PDF would still be written out.
    dropping = true;
    Finish();
    if (file) std::fclose(file);
    file = nullptr;
    outputFile.reset();
    inDoc = false;
    // Cleared again so that the same context can start another document.
    dropping = false;
  }

  PrinterFacts facts;
  DevMode settings;
  printers::PageLayout layout;  // points into facts
  bool info;
  bool image = false;  // an image surface's context: its page never ends

  // The open document: its PDF goes to a temporary file, which becomes the
  // output file (renamed over it) or is submitted.
  std::string title;
  std::string output;
  std::optional<TempFile> outputFile;  // beside the output file
  std::FILE* file = nullptr;           // for the destination
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool inDoc = false;
  bool inPage = false;
  bool writeFailed = false;
  bool dropping = false;
};

std::unique_ptr<PrinterDC> MakePrinterDC(std::string_view driver, std::string_view device, const DevMode* devMode,
                                         bool info) {
  std::unique_ptr<PrinterDriver> printerDriver = LoadPrinterDriver(driver);
  if (!printerDriver) return nullptr;
  const PrinterFacts* facts = printerDriver->Device(device);
  if (!facts) return nullptr;
  // State takes its own copy of the facts, since they were obtained from printerDriver, which is
  // destroyed on return.
  return std::unique_ptr<PrinterDC>(new PrinterDC(std::make_unique<PrinterDC::State>(*facts, devMode, info)));
}

// An information context answers questions about the device, but StartDoc refuses it. The third
// name is ignored here and in CreateDC.
std::unique_ptr<PrinterDC> CreateIC(std::string_view driver, std::string_view device, std::string_view,
                                    const DevMode* devMode) {
  return MakePrinterDC(driver, device, devMode, true);
}

std::unique_ptr<PrinterDC> CreateDC(std::string_view driver, std::string_view device, std::string_view,
                                    const DevMode* devMode) {
  return MakePrinterDC(driver, device, devMode, false);
}

PrinterDC::PrinterDC(std::unique_ptr<State> state) : s_(std::move(state)) {}
PrinterDC::~PrinterDC() = default;

int PrinterDC::GetDeviceCaps(int index) const {
  const printers::PageLayout& p = s_->layout;
  switch (index) {
    case HORZRES: return p.printableWidth;
    case VERTRES: return p.printableLength;
    case LOGPIXELSX: return p.dpiX;
    case LOGPIXELSY: return p.dpiY;
    case BITSPIXEL: return s_->facts.color ? 24 : 1;
    case PLANES: return 1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT;
    case TEXTCAPS: return TC_CR_90 | TC_CR_ANY | TC_SF_X_YINDEP | TC_SA_CONTIN | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE;
    default: return 0;
  }
}

// Page sizes are in tenths of a millimetre, while the margins below are in thousandths of an inch,
// as the conversions to points in StartDoc and StartPage show.
std::int32_t PrinterDC::PageWidth() const { return s_->layout.width; }
std::int32_t PrinterDC::PageLength() const { return s_->layout.length; }
std::int32_t PrinterDC::MarginLeft() const { return s_->layout.marginLeft; }
std::int32_t PrinterDC::MarginTop() const { return s_->layout.marginTop; }

// Returns null unless given an image surface and positive resolutions, which also keeps the
// divisions below from dividing by zero.
std::unique_ptr<PrinterDC> CreateImageDC(cairo_surface_t* image, std::int32_t dpiX, std::int32_t dpiY) {
  if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE || dpiX <= 0 || dpiY <= 0) return nullptr;
  PrinterFacts facts;
  facts.name = "image";
  // The page is the image, without margins (hundredths of a millimetre).
  PrinterMedium& m = facts.defaultMedium;
  // An inch is 2540 hundredths of a millimetre: 800 pixels at 203 dpi give 10009, the fraction
  // being cut off. The product is formed in 64 bits so that it cannot overflow.
  m.width = static_cast<std::int32_t>(std::int64_t{cairo_image_surface_get_width(image)} * 2540 / dpiX);
  m.length = static_cast<std::int32_t>(std::int64_t{cairo_image_surface_get_height(image)} * 2540 / dpiY);
  facts.media = {m};
  facts.resolutions = {{dpiX, dpiY}};
  facts.resolution = {dpiX, dpiY};
  facts.color = true;
  auto state = std::make_unique<PrinterDC::State>(std::move(facts), nullptr, false);
  PrinterDC::State& s = *state;
  s.image = true;
  // Takes a reference of its own, which Finish releases, so the caller's reference stays valid.
  s.surface = cairo_surface_reference(image);
  s.cr = cairo_create(image);
  // Shapes and text are drawn without intermediate shades at their edges; text needs the separate
  // font option.
  cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(s.cr, options);
  cairo_font_options_destroy(options);
  // The context is born inside a page, so Cairo works at once, while StartDoc, StartPage, EndPage,
  // EndDoc and AbortDoc all return SP_ERROR.
  s.inDoc = true;
  s.inPage = true;
  return std::unique_ptr<PrinterDC>(new PrinterDC(std::move(state)));
}

int PrinterDC::StartDoc(const DocInfo& info) {
  State& s = *s_;
  if (s.info || s.inDoc) return SP_ERROR;
  s.title = info.docName;
  s.output = info.output;
  s.writeFailed = false;
  if (s.output.empty()) {
    s.file = std::tmpfile();
    if (!s.file) return SP_ERROR;
  } else {
    // Being in the same folder as the output lets the finished file be renamed over it.
    TempFile temp = TempFile::Beside(s.output);
    if (!temp) return SP_ERROR;
    s.outputFile.emplace(std::move(temp));
  }
  // Points of the page: 72 to the inch, 254 tenths of a millimetre.
  const double width = s.layout.width * 72.0 / 254.0, length = s.layout.length * 72.0 / 254.0;
  // Cairo keeps the address of the State for its callbacks; it stays fixed because the State lives
  // on the heap behind s_. A failed creation shows in the surface's status, not as a null pointer.
  s.surface = cairo_pdf_surface_create_for_stream(&State::Write, &s, width, length);
  s.inDoc = true;
  if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS) {
    s.Drop();
    return SP_ERROR;
  }
  cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_TITLE, s.title.c_str());
  // What cairo cannot keep as vectors it rasterises at the device's resolution.
  cairo_surface_set_fallback_resolution(s.surface, s.layout.dpiX, s.layout.dpiY);
  s.cr = cairo_create(s.surface);
  return 1;
}

int PrinterDC::StartPage() {
  State& s = *s_;
  if (!s.inDoc || s.inPage) return SP_ERROR;
  // Paired with the restore in EndPage, so clips, colours and the matrix set on one page do not
  // reach the next.
  cairo_save(s.cr);
  // Device dots from the printable area's corner, which lies exactly where
  // the page geometry's margins put it.
  cairo_identity_matrix(s.cr);
  // The translation comes before the scale because it is in points: a margin of 250 thousandths of
  // an inch moves the origin by 18 points. After the scale, one dot at 300 dpi is 0.24 points.
  cairo_translate(s.cr, s.layout.marginLeft * 72.0 / 1000.0, s.layout.marginTop * 72.0 / 1000.0);
  cairo_scale(s.cr, 72.0 / s.layout.dpiX, 72.0 / s.layout.dpiY);
  s.inPage = true;
  return 1;
}

int PrinterDC::EndPage() {
  State& s = *s_;
  if (!s.inPage || s.image) return SP_ERROR;
  cairo_restore(s.cr);
  cairo_show_page(s.cr);
  s.inPage = false;
  // writeFailed stays set until the next StartDoc, so once a write has failed, later pages report
  // the error too.
  return cairo_status(s.cr) == CAIRO_STATUS_SUCCESS && !s.writeFailed ? 1 : SP_ERROR;
}

int PrinterDC::EndDoc() {
  State& s = *s_;
  if (!s.inDoc || s.image) return SP_ERROR;
  if (s.inPage) EndPage();
  // Has to come before the commit or submission, since the PDF is complete only after the surface
  // is finished.
  bool ok = s.Finish();
  if (ok && s.outputFile) {
    // The document replaces the chosen file only once it is whole.
    ok = s.outputFile->Commit(ReplacementMode(s.output));
  } else if (ok) {
    PrinterJob job;
    job.title = s.title;
    job.options.emplace_back("print-scaling", "none");
    if (std::string medium = s.MediumName(); !medium.empty()) job.options.emplace_back("media", medium);
    if (!s.facts.resolutions.empty()) {
      const printers::PageLayout& p = s.layout;
      // Equal resolutions give a single number, such as "300dpi"; unequal ones give both, such as
      // "300x600dpi".
      job.options.emplace_back("printer-resolution",
                               p.dpiX == p.dpiY ? std::to_string(p.dpiX) + "dpi"
                                                : std::to_string(p.dpiX) + "x" + std::to_string(p.dpiY) + "dpi");
    }
    // Flushing brings out late write errors, such as a full disk, and the rewind lets the document
    // be read from its start.
    ok = std::fflush(s.file) == 0;
    std::rewind(s.file);
    job.document = s.file;
    ok = ok && Printers().Submit(s.facts.name, job);
  }
  // Runs on success and failure alike. It closes the temporary file, so job.document must not be
  // used after this point.
  s.Drop();
  return ok ? 1 : SP_ERROR;
}

int PrinterDC::AbortDoc() {
  if (!s_->inDoc || s_->image) return SP_ERROR;
  s_->Drop();
  return 1;
}

// The pointer is borrowed and null outside a page; EndDoc and AbortDoc destroy the context behind
// it.
cairo_t* PrinterDC::Cairo() const { return s_->inPage ? s_->cr : nullptr; }

}  // namespace win
