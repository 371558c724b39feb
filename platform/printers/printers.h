// The installed printers, in place of Windows' printer drivers: the CUPS
// destinations in CUPS's order, each with the settings record, the paper
// list and the device capabilities that a Windows printer driver gives,
// made from the destination's attributes and media; and the device contexts
// on them, whose documents are PDF files drawn with cairo in device dots
// and submitted to CUPS unscaled, or written to a file.
//
// Everything lives in vtxshared, so the program and the page-printer driver
// see one set of printers; a test replaces it with a fixed set.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

// ---------------------------------------------------------------------------
// What a destination is, as the printer system tells it.

// One medium a destination offers; sizes and margins in hundredths of a
// millimetre, as CUPS gives them.
struct PrinterMedium {
  std::string name;  // "na_letter_8.5x11in"; empty when the printer names none
  std::int32_t width = 0;
  std::int32_t length = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
};

struct PrinterResolution {
  std::int32_t x = 0;  // dots per inch; 0 unknown
  std::int32_t y = 0;
};

// Values of "orientation-requested".
inline constexpr int kOrientationPortrait = 3;
inline constexpr int kOrientationLandscape = 4;
inline constexpr int kOrientationReverseLandscape = 5;
inline constexpr int kOrientationReversePortrait = 6;

// One destination as it stands: its media and the attributes its settings
// come from.
struct PrinterFacts {
  std::string name;                            // "name", or "name/instance"
  std::vector<PrinterMedium> media;            // the media it offers, in its order
  PrinterMedium defaultMedium;                 // what a job gets (the user's or the printer's default)
  std::vector<PrinterResolution> resolutions;  // "printer-resolution-supported"
  PrinterResolution resolution;                // the user's or the printer's default
  int orientation = kOrientationPortrait;      // "orientation-requested" default
  bool color = false;                          // "color-supported"
};

// A document for a destination: a PDF read from its start.
struct PrinterJob {
  std::string title;
  std::vector<std::pair<std::string, std::string>> options;  // job attributes
  std::FILE* document = nullptr;
};

// Where the printers come from: CUPS, or a test's fixed set.
class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  // The destinations' names, in the system's order.
  virtual std::vector<std::string> Names() = 0;
  // One destination as it stands now (its name compared without regard to
  // case); none when it is not installed or does not answer.
  virtual std::optional<PrinterFacts> Facts(std::string_view name) = 0;
  // Queues the job on the destination; false when it was refused.
  virtual bool Submit(std::string_view name, const PrinterJob& job) = 0;
};

// The program's printers: CUPS unless a test installed others.
PrinterSystem& Printers();
// Installs another set (null: CUPS again); answers the one it replaces.
std::unique_ptr<PrinterSystem> SetPrinters(std::unique_ptr<PrinterSystem> printers);
// The CUPS destinations, through the scheduler that libcups finds
// ($CUPS_SERVER, client.conf, the local socket).
std::unique_ptr<PrinterSystem> MakeCupsPrinters();

// WIN.INI [devices]: the installed printers' names, and the value of one
// ("<driver>,<port>"), none when no printer has that name (without regard to
// case, as profile keys compare).
inline constexpr std::string_view kPrinterDriverName = "CUPS";
std::vector<std::string> InstalledPrinterNames();
std::optional<std::string> DevicesEntry(std::string_view device);

// ---------------------------------------------------------------------------
// The settings record and the paper list (DEVMODE, DeviceCapabilities).

inline constexpr std::uint32_t DM_ORIENTATION = 0x0001;
inline constexpr std::uint32_t DM_PAPERSIZE = 0x0002;
inline constexpr std::uint32_t DM_PAPERLENGTH = 0x0004;
inline constexpr std::uint32_t DM_PAPERWIDTH = 0x0008;
inline constexpr std::uint32_t DM_PRINTQUALITY = 0x0400;
inline constexpr std::uint32_t DM_COLOR = 0x0800;
inline constexpr std::uint32_t DM_YRESOLUTION = 0x2000;

inline constexpr std::int16_t DMORIENT_PORTRAIT = 1;
inline constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr std::int16_t DMCOLOR_MONOCHROME = 1;
inline constexpr std::int16_t DMCOLOR_COLOR = 2;

// Paper codes of a destination: its media in order from this code on (the
// codes Windows leaves to printer drivers).
inline constexpr std::int16_t DMPAPER_USER = 256;

// A device's settings. Paper sizes in tenths of a millimetre.
struct DevMode {
  std::string dmDeviceName;
  std::uint32_t dmFields = 0;
  std::int16_t dmOrientation = DMORIENT_PORTRAIT;
  std::int16_t dmPaperSize = 0;
  std::int16_t dmPaperLength = 0;
  std::int16_t dmPaperWidth = 0;
  std::int16_t dmPrintQuality = 0;  // x resolution in dots per inch
  std::int16_t dmYResolution = 0;
  std::int16_t dmColor = DMCOLOR_MONOCHROME;
};

inline constexpr std::uint16_t DC_PAPERS = 2;
inline constexpr std::uint16_t DC_PAPERSIZE = 3;

// One entry of DC_PAPERSIZE: tenths of a millimetre.
struct PaperSize {
  std::int16_t width = 0;
  std::int16_t length = 0;
};

// What LoadLibrary of a Windows printer driver gives: its ExtDeviceMode and
// DeviceCapabilities. A device is read from the printers once per loaded
// driver, so one load sees one state of it.
class PrinterDriver {
 public:
  PrinterDriver();
  ~PrinterDriver();
  PrinterDriver(const PrinterDriver&) = delete;
  PrinterDriver& operator=(const PrinterDriver&) = delete;

  // ExtDeviceMode with DM_COPY: the device's settings as they stand; none
  // when the device is not installed.
  std::optional<DevMode> ExtDeviceMode(std::string_view device, std::string_view port);

  // DeviceCapabilities: the number of paper codes (DC_PAPERS) or paper sizes
  // (DC_PAPERSIZE) of the device, the first out.size() of them stored in
  // out; -1 when the device is not installed or the capability is not the
  // one out holds.
  int DeviceCapabilities(std::string_view device, std::string_view port, std::uint16_t capability,
                         std::span<std::uint16_t> out, const DevMode* devMode);
  int DeviceCapabilities(std::string_view device, std::string_view port, std::uint16_t capability,
                         std::span<PaperSize> out, const DevMode* devMode);

  // The device as this load read it; null when it is not installed.
  const PrinterFacts* Device(std::string_view device);

 private:
  std::vector<std::pair<std::string, std::optional<PrinterFacts>>> devices_;
};

// LoadLibrary of a printer driver file ("CUPS.DRV", without regard to case);
// null for any other name.
std::unique_ptr<PrinterDriver> LoadPrinterDriver(std::string_view file);

// ---------------------------------------------------------------------------
// Device contexts.

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int TEXTCAPS = 34;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// RASTERCAPS bits.
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_STRETCHBLT = 0x0800;

// TEXTCAPS bits: the fonts are drawn as outlines, so every one of them can
// be turned by any angle, scaled freely, and take italic, underline and
// strike-out.
inline constexpr int TC_CR_90 = 0x0008;
inline constexpr int TC_CR_ANY = 0x0010;
inline constexpr int TC_SF_X_YINDEP = 0x0020;
inline constexpr int TC_SA_CONTIN = 0x0100;
inline constexpr int TC_IA_ABLE = 0x0400;
inline constexpr int TC_UA_ABLE = 0x0800;
inline constexpr int TC_SO_ABLE = 0x1000;

inline constexpr int SP_ERROR = -1;

struct DocInfo {
  std::string docName;
  std::string output;  // a file to write the document to; empty: the destination
};

// A printer device context (CreateDC) or information context (CreateIC).
// Device units are dots of the device's resolution; (0, 0) is the corner of
// the printable area, which lies centred on the page.
class PrinterDC {
 public:
  ~PrinterDC();  // DeleteDC: a document still open is abandoned, nothing submitted
  PrinterDC(const PrinterDC&) = delete;
  PrinterDC& operator=(const PrinterDC&) = delete;

  int GetDeviceCaps(int index) const;

  // The page in tenths of a millimetre (after the orientation) and the
  // printable area's distance from its left and top edges in thousandths of
  // an inch: half of what the printable area leaves of the page.
  std::int32_t PageWidth() const;
  std::int32_t PageLength() const;
  std::int32_t MarginLeft() const;
  std::int32_t MarginTop() const;

  // The document: StartDoc answers a positive number or SP_ERROR (always on
  // an information context); StartPage, EndPage and EndDoc answer a number
  // of 0 or more, or SP_ERROR. EndDoc finishes the PDF and writes it to the
  // file or submits it to the destination (unscaled, on the medium it was
  // laid out for). AbortDoc drops it.
  int StartDoc(const DocInfo& info);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();

  // The current page's drawing in device units; null outside a page.
  cairo_t* Cairo() const;

  struct State;

 private:
  friend std::unique_ptr<PrinterDC> MakePrinterDC(std::string_view, std::string_view, const DevMode*, bool);
  friend std::unique_ptr<PrinterDC> CreateImageDC(cairo_surface_t*, std::int32_t, std::int32_t);
  explicit PrinterDC(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

// The contexts of a device: null when the driver is not the printers' or the
// device is not installed. Without a settings record the device's own
// settings apply.
std::unique_ptr<PrinterDC> CreateIC(std::string_view driver, std::string_view device, std::string_view port,
                                    const DevMode* devMode);
std::unique_ptr<PrinterDC> CreateDC(std::string_view driver, std::string_view device, std::string_view port,
                                    const DevMode* devMode);

// A printing context on an image surface, whose pixels are its dots at the
// resolution given: its one page is open from the start (the document ends
// with the context) and draws without antialiasing, so that a test can
// read exact dots. The context holds a reference to the surface.
std::unique_ptr<PrinterDC> CreateImageDC(cairo_surface_t* image, std::int32_t dpiX, std::int32_t dpiY);

}  // namespace win
