// The printer layer on a fixed set of destinations: the lists, the settings
// records and papers made from their attributes, the information context's
// answers, and documents checked with poppler and qpdf.
#include "platform/printers/printers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"
#include "testing/printers/fake_printers.h"
#include "testing/printers/pdf_checks.h"

namespace {

namespace fs = std::filesystem;
using testing_support::A4;
using testing_support::Destination;
using testing_support::ExpectValidPdf;
using testing_support::FakePrinters;
using testing_support::Label4x6;
using testing_support::Letter;
using testing_support::RunTool;
using win::DevMode;
using win::PrinterFacts;

// The directory lives exactly as long as the object, so files a test puts in it are gone when the
// test returns, including after a failed ASSERT.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the real name over the six X characters in place, so it needs a writable
    // string, and pattern holds the finished path afterwards.
    std::string pattern = (fs::temp_directory_path() / "vtx-printers-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    // The error_code form reports a failed removal in ec instead of throwing a filesystem error
    // out of a destructor, which would end the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(Printers, NamesAndDevicesEntriesFollowTheDestinations) {
  FakePrinters fake({Destination("Zebra", {Label4x6()}, 203), Destination("Office/duplex", {Letter()}, 600),
                     Destination("Back Office", {A4()}, 300)});
  EXPECT_EQ(win::InstalledPrinterNames(), (std::vector<std::string>{"Zebra", "Office/duplex", "Back Office"}));
  // A missing entry turns into "none", so a failure prints a readable difference instead of
  // dereferencing an empty optional.
  EXPECT_EQ(win::DevicesEntry("zebra").value_or("none"), "CUPS,CUPS:");
  EXPECT_EQ(win::DevicesEntry("BACK OFFICE").value_or("none"), "CUPS,CUPS:");
  // "Office" is merely the start of "Office/duplex"; the lookup has to match the whole name,
  // instance part included.
  EXPECT_FALSE(win::DevicesEntry("Office"));
  EXPECT_FALSE(win::DevicesEntry(""));
  // Emptying the fake's own list after earlier calls shows that the names are read anew and not
  // remembered from the first answer.
  fake.printers().clear();
  EXPECT_TRUE(win::InstalledPrinterNames().empty());
}

TEST(Printers, OnlyTheirOwnDriverLoads) {
  FakePrinters fake({Destination("Zebra", {Label4x6()}, 203)});
  // The name matches in either case, with or without its extension.
  for (const char* name : {"CUPS.DRV", "cups.drv", "CUPS", "Cups"}) EXPECT_TRUE(win::LoadPrinterDriver(name)) << name;
  // Near misses: another extension, a longer stem, an extension alone, and a doubled extension,
  // which shows that at most one ".DRV" is taken off.
  for (const char* name : {"", "HPPCL.DRV", "CUPS.DLL", "CUPSX.DRV", ".DRV", "CUPS.DRV.DRV"})
    EXPECT_FALSE(win::LoadPrinterDriver(name)) << name;
  // The port given here differs from the "CUPS:" of the devices entry and the context is still
  // made; the driver and device names decide.
  EXPECT_TRUE(win::CreateIC("CUPS", "Zebra", "LPT1:", nullptr));
  EXPECT_FALSE(win::CreateIC("HPPCL", "Zebra", "LPT1:", nullptr));
  EXPECT_FALSE(win::CreateIC("CUPS", "Nobody", "LPT1:", nullptr));
  EXPECT_FALSE(win::CreateDC("", "Zebra", "FILE:", nullptr));
}

TEST(Printers, SettingsRecordsFromTheAttributes) {
  // One destination with the record expected from it. A paper, width or length whose bit is absent
  // from fields is not compared, so the zeros in those columns are placeholders.
  struct Case {
    const char* what;
    PrinterFacts facts;
    std::uint32_t fields;
    std::int16_t orientation, paper, width, length, dpiX, dpiY, color;
  };
  using win::DM_COLOR, win::DM_ORIENTATION, win::DM_PAPERSIZE, win::DM_PAPERWIDTH, win::DM_PAPERLENGTH,
      win::DM_PRINTQUALITY, win::DM_YRESOLUTION;
  // The bits expected whatever the destination lacks. The cases add paper bits to these, and
  // dmFields is compared as a whole, so an extra bit fails as surely as a missing one.
  constexpr std::uint32_t kAlways = DM_ORIENTATION | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
  std::vector<Case> cases;
  // Paper codes count up from 256 in the order of the media list: letter at index 0 is 256 here,
  // and the label at index 2 in the next case is 258.
  cases.push_back({"the default is the first medium", Destination("P", {Letter(), A4()}, 300), kAlways | DM_PAPERSIZE,
                   1, 256, 0, 0, 300, 300, 1});
  {
    PrinterFacts f = Destination("P", {Letter(), A4(), Label4x6()}, 203, true);
    // The default has the label's dimensions but a name that is not in the list, so 258 can come
    // from comparing sizes and not from comparing names.
    f.defaultMedium = Label4x6();
    f.defaultMedium.name = "oe_4x6-label_4x6in";  // another name of the size
    cases.push_back({"the default found by its size", f, kAlways | DM_PAPERSIZE, 1, 258, 0, 0, 203, 203, 2});
  }
  {
    PrinterFacts f = Destination("P", {Letter()}, 300);
    // Media are measured in hundredths of a millimetre and the record in tenths, so 10000 by 5000
    // becomes 1000 by 500. With no listed code to give, the record sets the width and length bits
    // in place of the paper size bit.
    f.defaultMedium = {"custom_100x50mm", 10000, 5000};
    cases.push_back(
        {"a size outside the list", f, kAlways | DM_PAPERWIDTH | DM_PAPERLENGTH, 1, 0, 1000, 500, 300, 300, 1});
  }
  {
    PrinterFacts f = Destination("P", {}, 300);
    f.defaultMedium = {};
    cases.push_back({"no media at all", f, kAlways, 1, 0, 0, 0, 300, 300, 1});
  }
  // The record has a single landscape value, 2, so both directions of landscape must end up there.
  for (int orientation : {win::kOrientationLandscape, win::kOrientationReverseLandscape}) {
    PrinterFacts f = Destination("P", {Letter()}, 600);
    f.orientation = orientation;
    cases.push_back({"landscape", f, kAlways | DM_PAPERSIZE, 2, 256, 0, 0, 600, 600, 1});
  }
  {
    PrinterFacts f = Destination("P", {Letter()}, 600);
    f.orientation = win::kOrientationReversePortrait;
    // The two numbers of the first resolution differ so that a swap would show: 600 belongs in
    // dmPrintQuality and 300 in dmYResolution. Reverse portrait is covered here too and gives
    // orientation 1.
    f.resolutions = {{600, 300}, {300, 300}};
    f.resolution = {};
    cases.push_back(
        {"the first resolution when none is the default", f, kAlways | DM_PAPERSIZE, 1, 256, 0, 0, 600, 300, 1});
  }
  {
    PrinterFacts f = Destination("P", {Letter()}, 600);
    // The destination was built with 600, so the expected 300 by 300 must be the fallback and not
    // a value left over from it.
    f.resolutions.clear();
    f.resolution = {};
    cases.push_back({"no resolution named", f, kAlways | DM_PAPERSIZE, 1, 256, 0, 0, 300, 300, 1});
  }
  for (const Case& c : cases) {
    FakePrinters fake({c.facts});
    auto driver = win::LoadPrinterDriver("CUPS.DRV");
    // Asked for in lower case, the device is found and the record carries the destination's own
    // spelling, "P".
    const std::optional<DevMode> dm = driver->ExtDeviceMode("p", "LPT1:");
    ASSERT_TRUE(dm) << c.what;
    EXPECT_EQ(dm->dmDeviceName, "P") << c.what;
    EXPECT_EQ(dm->dmFields, c.fields) << c.what;
    EXPECT_EQ(dm->dmOrientation, c.orientation) << c.what;
    // The paper members are checked just when their bit says they hold something; the record makes
    // no promise about the others.
    if (c.fields & DM_PAPERSIZE) {
      EXPECT_EQ(dm->dmPaperSize, c.paper) << c.what;
    }
    if (c.fields & DM_PAPERWIDTH) {
      EXPECT_EQ(dm->dmPaperWidth, c.width) << c.what;
    }
    if (c.fields & DM_PAPERLENGTH) {
      EXPECT_EQ(dm->dmPaperLength, c.length) << c.what;
    }
    EXPECT_EQ(dm->dmPrintQuality, c.dpiX) << c.what;
    EXPECT_EQ(dm->dmYResolution, c.dpiY) << c.what;
    EXPECT_EQ(dm->dmColor, c.color) << c.what;
  }
}

TEST(Printers, PaperListsFromTheMedia) {
  PrinterFacts f = Destination("P", {Letter(), A4(), Label4x6()}, 300);
  // The length ends in half a tenth of a millimetre: 3005 hundredths is 300.5 tenths and is
  // expected as 301, while 5550 divides evenly to 555.
  f.media.push_back({"custom_55.5x30.05mm", 5550, 3005});
  FakePrinters fake({f});
  auto driver = win::LoadPrinterDriver("CUPS.DRV");
  // An empty buffer asks for the count alone. The vectors below are sized from that answer, so the
  // test stops here if it is wrong.
  ASSERT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERS, std::span<std::uint16_t>{}, nullptr), 4);
  std::vector<std::uint16_t> codes(4);
  std::vector<win::PaperSize> sizes(4);
  EXPECT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERS, codes, nullptr), 4);
  EXPECT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERSIZE, sizes, nullptr), 4);
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{256, 257, 258, 259}));
  // Sizes in tenths of a millimetre, in the order of the codes: letter is 8.5 by 11 inches, or
  // 215.9 by 279.4 mm, hence 2159 by 2794.
  const std::vector<std::pair<int, int>> expected = {{2159, 2794}, {2100, 2970}, {1016, 1524}, {555, 301}};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i].width, expected[i].first) << i;
    EXPECT_EQ(sizes[i].length, expected[i].second) << i;
  }
  // A short buffer takes what fits; the count stays the list's.
  std::vector<std::uint16_t> two(2, 0);
  EXPECT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERS, two, nullptr), 4);
  EXPECT_EQ(two, (std::vector<std::uint16_t>{256, 257}));
  // Unknown devices and capabilities answer -1.
  EXPECT_EQ(driver->DeviceCapabilities("Q", "LPT1:", win::DC_PAPERS, codes, nullptr), -1);
  // The device and the capability are both known here, but the buffer holds the other element
  // type: paper sizes need PaperSize items and codes need 16-bit numbers.
  EXPECT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERSIZE, codes, nullptr), -1);
  EXPECT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERS, sizes, nullptr), -1);
}

TEST(Printers, ALoadedDriverReadsEachDeviceOnce) {
  FakePrinters fake({Destination("P", {Letter(), A4()}, 300)});
  auto driver = win::LoadPrinterDriver("CUPS.DRV");
  // The result is dropped on purpose; the call is there to make the driver read the device before
  // the list changes below.
  driver->ExtDeviceMode("P", "LPT1:");
  // A change after the load is seen by the next load, not by this one.
  fake.printers()[0].media.pop_back();
  EXPECT_EQ(driver->DeviceCapabilities("P", "LPT1:", win::DC_PAPERS, std::span<std::uint16_t>{}, nullptr), 2);
  // Checked before the second load, because that one has to read the destination again to see the
  // shortened list.
  EXPECT_EQ(fake.reads(), 1);
  EXPECT_EQ(win::LoadPrinterDriver("CUPS.DRV")
                ->DeviceCapabilities("P", "LPT1:", win::DC_PAPERS, std::span<std::uint16_t>{}, nullptr),
            1);
}

TEST(Printers, InformationContextAnswers) {
  // Printable extents are in dots, page sizes in tenths of a millimetre and margins in thousandths
  // of an inch. Letter's left margin of a quarter inch is therefore 250, and A4's 5 mm is 0.19685
  // inch, rounded to 197.
  struct Case {
    const char* what;
    PrinterFacts facts;
    int orientation;  // of the destination
    int horz, vert, dpiX, dpiY, bits;
    std::int32_t pageWidth, pageLength, marginLeft, marginTop;
  };
  // Printable extents are cut down to whole dots: 287 mm at 600 dpi is 6779.5 dots and gives 6779.
  // Landscape swaps the extents, the page sides and the two margins together.
  const std::vector<Case> cases = {
      // 8 by 10 inches of letter print at 300 dpi.
      {"letter", Destination("P", {Letter()}, 300), win::kOrientationPortrait, 2400, 3000, 300, 300, 1, 2159, 2794, 250,
       500},
      {"letter landscape", Destination("P", {Letter()}, 300), win::kOrientationLandscape, 3000, 2400, 300, 300, 1, 2794,
       2159, 500, 250},
      // A4 less 5 mm on each side: 200 x 287 mm at 600 dpi.
      {"A4", Destination("P", {A4()}, 600, true), win::kOrientationPortrait, 4724, 6779, 600, 600, 24, 2100, 2970, 197,
       197},
      // The whole 4 x 6 inch label at 203 dpi.
      {"4 x 6 label", Destination("P", {Label4x6()}, 203), win::kOrientationPortrait, 812, 1218, 203, 203, 1, 1016,
       1524, 0, 0},
      {"4 x 6 label landscape", Destination("P", {Label4x6()}, 203), win::kOrientationLandscape, 1218, 812, 203, 203, 1,
       1524, 1016, 0, 0},
  };
  // Taken by value because the table is const and the orientation still has to be put into the
  // facts.
  for (Case c : cases) {
    c.facts.orientation = c.orientation;
    FakePrinters fake({c.facts});
    const auto ic = win::CreateIC("CUPS", "P", "LPT1:", nullptr);
    ASSERT_TRUE(ic) << c.what;
    EXPECT_EQ(ic->GetDeviceCaps(win::HORZRES), c.horz) << c.what;
    EXPECT_EQ(ic->GetDeviceCaps(win::VERTRES), c.vert) << c.what;
    EXPECT_EQ(ic->GetDeviceCaps(win::LOGPIXELSX), c.dpiX) << c.what;
    EXPECT_EQ(ic->GetDeviceCaps(win::LOGPIXELSY), c.dpiY) << c.what;
    // Colour depth may be split between bits and planes, so their product is compared: 1 for
    // monochrome, 24 for colour.
    EXPECT_EQ(ic->GetDeviceCaps(win::BITSPIXEL) * ic->GetDeviceCaps(win::PLANES), c.bits) << c.what;
    EXPECT_EQ(ic->GetDeviceCaps(win::RASTERCAPS) & win::RC_PALETTE, 0) << c.what;
    EXPECT_NE(ic->GetDeviceCaps(win::RASTERCAPS) & win::RC_STRETCHBLT, 0) << c.what;
    EXPECT_EQ(ic->PageWidth(), c.pageWidth) << c.what;
    EXPECT_EQ(ic->PageLength(), c.pageLength) << c.what;
    EXPECT_EQ(ic->MarginLeft(), c.marginLeft) << c.what;
    EXPECT_EQ(ic->MarginTop(), c.marginTop) << c.what;
    // An information context prints nothing.
    EXPECT_EQ(ic->StartDoc({"Quillforge", ""}), win::SP_ERROR) << c.what;
  }
}

TEST(Printers, AGivenSettingsRecordDecidesThePage) {
  FakePrinters fake({Destination("P", {Letter(), A4(), Label4x6()}, 300)});
  // Starting from the driver's own record keeps the bits for paper size, orientation and
  // resolution set, so the new values below count without touching dmFields.
  DevMode dm = *win::LoadPrinterDriver("CUPS")->ExtDeviceMode("P", "LPT1:");
  dm.dmPaperSize = 258;  // the 4 x 6 label
  dm.dmOrientation = win::DMORIENT_LANDSCAPE;
  dm.dmPrintQuality = dm.dmYResolution = 203;
  const auto ic = win::CreateIC("CUPS", "P", "LPT1:", &dm);
  EXPECT_EQ(ic->PageWidth(), 1524);
  EXPECT_EQ(ic->PageLength(), 1016);
  // The long side lies across the page in landscape: 6 inches at 203 dpi is 1218 dots.
  EXPECT_EQ(ic->GetDeviceCaps(win::HORZRES), 1218);
  EXPECT_EQ(ic->GetDeviceCaps(win::LOGPIXELSY), 203);
  // A code outside the list leaves letter, sized by the overrides.
  dm.dmPaperSize = 300;
  dm.dmOrientation = win::DMORIENT_PORTRAIT;
  // Paper size and width are now both marked. The unlisted code falls back to letter, then the
  // width override replaces 2159 with 1000, while the length stays at letter's 2794.
  dm.dmFields |= win::DM_PAPERWIDTH;
  dm.dmPaperWidth = 1000;
  const auto other = win::CreateIC("CUPS", "P", "LPT1:", &dm);
  EXPECT_EQ(other->PageWidth(), 1000);
  EXPECT_EQ(other->PageLength(), 2794);
  // 100 mm is 3.937 inches, which makes 799.2 dots, cut to 799.
  EXPECT_EQ(other->GetDeviceCaps(win::HORZRES), 799);  // 100 mm at 203 dpi, no margins
}

// Draws a square of 10 by 10 dots at the printable area's corner.
void DrawCornerSquare(win::PrinterDC& dc) {
  // Cairo() is null before the document starts and after it is aborted, so call this between
  // StartPage and EndPage. Coordinates are device dots.
  cairo_t* cr = dc.Cairo();
  // A failed ASSERT returns from this helper alone; the calling test carries on with a page that
  // has nothing drawn on it.
  ASSERT_NE(cr, nullptr);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
}

TEST(Printers, ADocumentOfTwoPagesAt203Dpi) {
  FakePrinters fake({Destination("Zebra", {Label4x6()}, 203)});
  TempDir dir;
  const fs::path file = dir.path() / "labels.pdf";
  const auto dc = win::CreateDC("CUPS", "Zebra", "FILE:", nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(dc->Cairo(), nullptr);
  ASSERT_GT(dc->StartDoc({"Quillforge", file.string()}), 0);
  // The refused second start must leave the open document usable, since both pages below are still
  // drawn into it.
  EXPECT_EQ(dc->StartDoc({"Quillforge", file.string()}), win::SP_ERROR);  // one at a time
  for (int page = 0; page < 2; ++page) {
    ASSERT_GE(dc->StartPage(), 0);
    DrawCornerSquare(*dc);
    ASSERT_GE(dc->EndPage(), 0);
  }
  // The stray call fails but does not spoil the document, which EndDoc finishes below.
  EXPECT_EQ(dc->EndPage(), win::SP_ERROR);  // no page open
  EXPECT_FALSE(fs::exists(file));           // nothing until the document is whole
  ASSERT_GE(dc->EndDoc(), 0);
  const testing_support::PdfInfo info = testing_support::ReadPdfInfo(file);
  EXPECT_EQ(info.pages, 2);
  // PDF sizes are in points, 72 to the inch: 4 by 6 inches is 288 by 432, independent of the 203
  // dpi.
  EXPECT_EQ(info.size, "288 x 432");
  ExpectValidPdf(file);
  EXPECT_TRUE(fake.submitted().empty());
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Printers, DevicePointsLandWhereTheMarginsSay) {
  // Letter at 300 dpi: the printable area starts 0.25 inch from the left and
  // 0.5 inch from the top edge.
  FakePrinters fake({Destination("Office", {Letter()}, 300)});
  TempDir dir;
  const fs::path file = dir.path() / "page.pdf";
  const auto dc = win::CreateDC("CUPS", "Office", "FILE:", nullptr);
  ASSERT_GT(dc->StartDoc({"Quillforge", file.string()}), 0);
  dc->StartPage();
  DrawCornerSquare(*dc);
  dc->EndPage();
  ASSERT_GE(dc->EndDoc(), 0);
  // Rendering at the printer's own 300 dpi makes one pixel per device dot, and without
  // antialiasing a pixel is either dark or not, so the square can be counted exactly.
  const testing_support::ToolRun run =
      RunTool({"pdftoppm", "-r", "300", "-mono", "-aa", "no", "-aaVector", "no", file.string()}, false);
  ASSERT_TRUE(run.started) << "pdftoppm (poppler-utils) is missing";
  const testing_support::Picture page = testing_support::ReadNetpbm(run.output);
  ASSERT_EQ(page.width, 2550);
  ASSERT_EQ(page.height, 3300);
  // Left and top start at the far edges so that the first dark pixel lowers them.
  int dark = 0, left = page.width, top = page.height;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.Dark(x, y)) ++dark, left = std::min(left, x), top = std::min(top, y);
  EXPECT_EQ(dark, 100);
  // 0.25 inch at 300 dpi is 75 dots, and the 0.5 inch at the top is 150.
  EXPECT_EQ(left, 75);
  EXPECT_EQ(top, 150);
}

TEST(Printers, DocumentsGoToTheDestinationUnscaled) {
  FakePrinters fake({Destination("Zebra", {Label4x6()}, 203)});
  const auto dc = win::CreateDC("CUPS", "Zebra", "LPT1:", nullptr);
  ASSERT_GT(dc->StartDoc({"Quillforge", ""}), 0);
  dc->StartPage();
  dc->EndPage();
  ASSERT_GE(dc->EndDoc(), 0);
  ASSERT_EQ(fake.submitted().size(), 1u);
  const testing_support::SubmittedJob& job = fake.submitted()[0];
  EXPECT_EQ(job.printer, "Zebra");
  EXPECT_EQ(job.job.title, "Quillforge");
  // Comparing the vectors fixes the order as well as the contents. Without "none" for scaling, a
  // print system could fit the page to the media and the dots would no longer match the printer's.
  EXPECT_EQ(job.job.options,
            (std::vector<std::pair<std::string, std::string>>{
                {"print-scaling", "none"}, {"media", "na_index-4x6_4x6in"}, {"printer-resolution", "203dpi"}}));
  TempDir dir;
  // The stream is a temporary, closed at the end of this statement, so the job's bytes are in the
  // file before the tools open it.
  std::ofstream(dir.path() / "job.pdf", std::ios::binary) << job.document;
  EXPECT_EQ(testing_support::ReadPdfInfo(dir.path() / "job.pdf").size, "288 x 432");
  ExpectValidPdf(dir.path() / "job.pdf");
}

TEST(Printers, AbandonedAndRefusedDocuments) {
  FakePrinters fake({Destination("Zebra", {Label4x6()}, 203)});
  TempDir dir;
  const fs::path file = dir.path() / "labels.pdf";
  {
    // Abandoned: AbortDoc, or the context deleted with the document open.
    auto dc = win::CreateDC("CUPS", "Zebra", "FILE:", nullptr);
    ASSERT_GT(dc->StartDoc({"Quillforge", file.string()}), 0);
    dc->StartPage();
    EXPECT_GE(dc->AbortDoc(), 0);
    EXPECT_EQ(dc->Cairo(), nullptr);
    EXPECT_EQ(dc->EndDoc(), win::SP_ERROR);
    // After an abort the same context can start a new document. This one is left open on purpose,
    // so that the end of the block destroys the context with it.
    ASSERT_GT(dc->StartDoc({"Quillforge", ""}), 0);
    dc->StartPage();
  }
  EXPECT_TRUE(fake.submitted().empty());
  // Checked after the block, so that it covers both ways of abandoning: neither a finished
  // document nor a temporary file may remain.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // A destination that refuses the job fails the document's end.
  fake.RefuseJobs();
  auto dc = win::CreateDC("CUPS", "Zebra", "LPT1:", nullptr);
  ASSERT_GT(dc->StartDoc({"Quillforge", ""}), 0);
  EXPECT_EQ(dc->EndDoc(), win::SP_ERROR);
  // A file that cannot be made fails the start.
  EXPECT_EQ(dc->StartDoc({"Quillforge", (dir.path() / "missing" / "x.pdf").string()}), win::SP_ERROR);
}

}  // namespace
