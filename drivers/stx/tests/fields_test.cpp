// STXLBL's field records through its DISPATCH: lines, texts with their
// increment line, each symbology with its add-ons and escapes, graphics, and
// field data that must never become printer commands. Positions go in as
// dots at 203 dots per inch; with sensor "None" no top offset applies, so
// (203, 406) dots are column 100 and row 200 in hundredths.
#include <gtest/gtest.h>

#include <string>

#include "drivers/stx/tests/stx_fixture.h"

namespace {

using namespace stxtest;

const std::map<std::string, std::string> kNoTopOffset = {{"Sensor Type:", "None"}};

// --- Lines -------------------------------------------------------------------

TEST_F(Stx, BarsAreLineRecords) {
  InLabel(kClass0, kNoTopOffset);
  struct Row {
    ShapeArgs shape;
    const char* bytes;
  } rows[] = {
      {{203, 406, 609, 426, 0, 0, 100}, "1X1100002000100L200010\r\n"},
      {{609, 426, 203, 406, 0, 0, 100}, "1X1100002000100L200010\r\n"},  // corners ordered
      {{203, 406, 609, 426, 0, 0, 30}, "1X1100002000100L200010\r\n"},   // white prints black
      // Under one hundredth each way: still one hundredth.
      {{203, 406, 204, 407, 0, 0, 100}, "1X1100002000100L001001\r\n"},
      // Left of the label: from column 0.
      {{-50, 406, 203, 426, 0, 0, 100}, "1X1100002000000L100010\r\n"},
      // Twelve inches down: two records, 999 and 201 hundredths.
      {{203, 0, 213, 2436, 0, 0, 100}, "1X1100000000100L005999\r\n1X1100009990100L005201\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(Bar(r.shape), r.bytes) << r.bytes;

  Reopen(kClass0);
  JobStart();
  EXPECT_EQ(Bar({203, 406, 609, 426, 0, 0, 100}), "") << "outside a label nothing is written";
  Label(1);
  EXPECT_EQ(Bar({203, 406, 609, 426, 0, 0, 100}), "1X1100001950100L200010\r\n") << "the top offset of 50";
}

// --- Text ----------------------------------------------------------------------

struct TextRow {
  const char* text;
  std::int16_t font;
  std::int32_t height, width;  // dots
  std::uint16_t rotation;
  std::uint16_t variation;
  const char* bytes;
};

TEST_F(Stx, TextRecordsByFontRotationAndIncrement) {
  InLabel(kClass1, kNoTopOffset);
  const TextRow rows[] = {
      // "9 X 13" at one-times size: rotation codes 3, 2, 1, 4; size field 000.
      {"AB12", k9x13, 16, 9, 0, 0xFFFF, "311100002000100AB12\r\n"},
      {"AB12", k9x13, 16, 9, 1, 0xFFFF, "211100002000100AB12\r\n"},
      {"AB12", k9x13, 16, 9, 2, 0xFFFF, "111100002000100AB12\r\n"},
      {"AB12", k9x13, 16, 9, 3, 0xFFFF, "411100002000100AB12\r\n"},
      {"X", k6x7, 24, 12, 0, 0xFFFF, "302200002000100X\r\n"},  // twice each way
      // OCR-A's reference point sits 3 hundredths lower, 7 at twice the height.
      {"OCR", kOcrA, 38, 20, 0, 0xFFFF, "371100002030100OCR\r\n"},
      {"OCR", kOcrA, 38, 20, 1, 0xFFFF, "271100002000097OCR\r\n"},
      {"OCR", kOcrA, 76, 20, 0, 0xFFFF, "371200002070100OCR\r\n"},
      // Scalable fonts: point-size index plus the font id base; turned fonts of
      // a base above 1 add 10.
      {"Abc", kTriumvirate, 34, 21, 0, 0xFFFF, "391100402030100Abc\r\n"},
      {"Abc", kTriumvirate, 34, 21, 1, 0xFFFF, "291100402000097Abc\r\n"},
      {"Abc", kTimes, 34, 21, 1, 0xFFFF, "291121402000097Abc\r\n"},
      {"Abc", kTriumvirate, 203, 122, 0, 0xFFFF, "392201002230100Abc\r\n"},  // 48 points, twice
      // The printer counts the field: down by 5, up by 3, up by 0, none.
      {"0001", k9x13, 16, 9, 0, 0x8005, "3111000020001000001\r\n-05\r\n"},
      {"0001", k9x13, 16, 9, 0, 0x0003, "3111000020001000001\r\n+03\r\n"},
      {"0001", k9x13, 16, 9, 0, 0x8000, "3111000020001000001\r\n+00\r\n"},
      {"0001", k9x13, 16, 9, 0, 0x0FFF, "3111000020001000001\r\n+04095\r\n"},
      {"0001", k9x13, 16, 9, 0, 0x0000, "3111000020001000001\r\n"},
      {"0001", k9x13, 16, 9, 0, 0xFFFF, "3111000020001000001\r\n"},
      // Nothing to print, and fonts the model does not have.
      {"", k9x13, 16, 9, 0, 0xFFFF, ""},
      {"\r\n", k9x13, 16, 9, 0, 0xFFFF, ""},
      {"AB", 15, 16, 9, 0, 0xFFFF, ""},
      {"AB", -1, 16, 9, 0, 0xFFFF, ""},
  };
  for (const TextRow& r : rows) {
    EXPECT_EQ(Text(r.text, r.font, 203, 406, r.height, r.width, r.rotation, 100, r.variation), r.bytes)
        << r.text << " font " << r.font << " rotation " << r.rotation;
  }
  InLabel(kClass0, kNoTopOffset);
  EXPECT_EQ(Text("Abc", kTriumvirate, 203, 406, 34, 21), "") << "class 0 has no scalable fonts";
}

// --- Bar codes -------------------------------------------------------------------

struct BarcodeRow {
  std::int16_t symbology;
  const char* data;
  std::uint16_t rotation;
  std::int32_t options;  // 12: ratio 3:1, 1|8: 2:1, 2|8: 2.5:1
  std::int16_t textMode;
  const char* bytes;
  std::int16_t moduleWidth = 3;
};

// Bar codes of 3-dot modules, a 1000-thousandth symbol and bars 100
// hundredths high, at column 100 and row 200.
class StxBarcodes : public Stx {
 protected:
  void Check(std::span<const BarcodeRow> rows) {
    for (const BarcodeRow& r : rows) {
      drivertest::BarcodeCase c;
      c.symbology = r.symbology;
      c.data = r.data;
      c.rotation = r.rotation;
      c.options = r.options;
      c.textMode = r.textMode;
      c.moduleWidth = r.moduleWidth;
      EXPECT_EQ(Barcode(c), r.bytes) << sym::kNames[r.symbology] << " " << r.data << " " << r.rotation;
    }
  }
};

TEST_F(StxBarcodes, RecordsBySymbology) {
  InLabel(kClass0, kNoTopOffset);
  const BarcodeRow rows[] = {
      // The UPC/EAN family: with its text below the letter is upper case and
      // the symbol moves by 10 modules (14 hundredths) and 2 down.
      {sym::kUpcA, "12345678901", 0, 12, 1, "3B331000202011412345678901\r\n"},
      {sym::kUpcA, "12345678901", 0, 12, 0, "3b331000200010012345678901\r\n"},
      {sym::kUpcA, "12345678901", 1, 12, 1, "2B331000214009812345678901\r\n"},
      {sym::kUpcA, "12345678901", 2, 12, 1, "1B331000198008612345678901\r\n"},
      {sym::kUpcA, "12345678901", 3, 12, 1, "4B331000186010212345678901\r\n"},
      {sym::kUpcE0, "123456", 0, 12, 0, "3c3310002000100123456\r\n"},
      {sym::kEan13, "123456789012", 0, 12, 0, "3f3310002000100123456789012\r\n"},
      {sym::kEan8, "1234567", 0, 12, 0, "3g33100020001001234567\r\n"},
      // Wide bars by ratio: 3 x 30 / 10 = 9, 3 x 25 / 10 = 7, 3 x 20 / 10 = 6.
      {sym::kInterleaved25, "1234", 0, 12, 0,
       "3d9310002000100"
       "1234\r\n"},
      {sym::kCode39, "AB", 0, 2 | 8, 0, "3a7310002000100AB\r\n"},
      {sym::kCode39, "AB", 0, 1 | 8, 0, "3a6310002000100AB\r\n"},
      {sym::kCode39, "AB", 0, 12, 1, "3a9310002020100AB\r\n"},  // 2 down for the text below
      {sym::kMsi, "1234", 0, 12, 0,
       "3k9310002000100"
       "1234\r\n"},
      // Codabar's wide 9 is lowered to 8.
      {sym::kCodabar, "A1234B", 0, 12, 0, "3i8310002000100A1234B\r\n"},
      // A wide bar past 24 dots is capped, the narrow one 245 / 30.
      {sym::kInterleaved25, "12", 0, 12, 0,
       "3dO810002000100"
       "12\r\n",
       9},
      {sym::kCode93, "A\tB", 0, 12, 0, "3o3310002000100A^IB\r\n"},
      {sym::kCode128B, "AB\x84", 0, 12, 0, "3e3310002000100BAB&E\r\n"},
      {sym::kCode128C,
       "\x84"
       "12",
       0, 12, 0, "3e3310002000100C&F12\r\n"},
      {sym::kCode128A, "A\x01\x80\x81\x82\x83", 0, 12, 0, "3e3310002000100AAa&C&G&B&A\r\n"},
      // No DPL letter: nothing written.
      {sym::kPostnet, "12345", 0, 12, 0, ""},
      {sym::kCode128Auto, "12345", 0, 12, 0, ""},
  };
  Check(rows);
  std::int32_t answer = 0;
  EXPECT_EQ(Barcode(sym::kPostnet, "12345", 0, 12, 0, &answer), "");
  EXPECT_EQ(answer, 1);
}

TEST_F(StxBarcodes, AddOnsFollowTheDataLength) {
  InLabel(kClass0, kNoTopOffset);
  const BarcodeRow rows[] = {
      // Two surplus digits: 'm' from the add-on offset 203 - 20 x 3 dots.
      {sym::kUpcA, "1234567890112", 0, 12, 0,
       "3b331000200010012345678901\r\n3m3310002000030"
       "12\r\n"},
      // Five: 'n', 203 - 47 x 3 dots.
      {sym::kUpcA, "1234567890112345", 0, 12, 0,
       "3b331000200010012345678901\r\n3n3310002000070"
       "12345\r\n"},
      // With the text below, 7 modules more and the letters upper case.
      {sym::kUpcA, "1234567890112", 0, 12, 1,
       "3B331000202011412345678901\r\n3M3310002020034"
       "12\r\n"},
      // Any other surplus is no add-on: the data goes as it came.
      {sym::kUpcA, "123456789012", 0, 12, 0, "3b3310002000100123456789012\r\n"},
      {sym::kUpcA, "12345", 0, 12, 0,
       "3b3310002000100"
       "12345\r\n"},
      {sym::kEan8, "12345678", 0, 12, 0,
       "3g3310002000100"
       "12345678\r\n"},
  };
  Check(rows);
  // A symbol width smaller than the add-on's share moves the add-on the
  // other way, in signed arithmetic.
  drivertest::BarcodeCase c;
  c.symbology = sym::kUpcA;
  c.data = "1234567890112";
  c.textMode = 0;
  c.extent = 0;
  EXPECT_EQ(Barcode(c),
            "3b331000200010012345678901\r\n3m3310002000129"
            "12\r\n");
}

TEST_F(StxBarcodes, ModelClassesOneAndTwoCorrectCode128AndTheAddOn) {
  for (const char* model : {kClass1, kClass2}) {
    SCOPED_TRACE(model);
    InLabel(model, kNoTopOffset);
    const BarcodeRow rows[] = {
        // Code 128 moves back by 9 modules plus 5.5 per character: 93 dots, 45 hundredths.
        {sym::kCode128B, "ABCD", 0, 12, 0, "3e3310002000055BABCD\r\n"},
        {sym::kCode128B, "ABCD", 1, 12, 0, "2e3310001550100BABCD\r\n"},
        {sym::kCode128B, "ABCD", 2, 12, 0, "1e3310002000100BABCD\r\n"},
        {sym::kCode128C, "1234", 0, 12, 0, "3e3310002000087C1234\r\n"},
        // The add-on correction: 3 modules (rotation 0), 5 (turned), -9 for EAN-8.
        {sym::kUpcA, "1234567890112", 0, 12, 1,
         "3B331000202011412345678901\r\n3M3310002020029"
         "12\r\n"},
        {sym::kUpcA, "1234567890112", 1, 12, 1,
         "2B331000214009812345678901\r\n2M3310001260098"
         "12\r\n"},
        {sym::kEan8, "123456712345", 0, 12, 0,
         "3g33100020001001234567\r\n3n3310002000083"
         "12345\r\n"},
    };
    Check(rows);
  }
}

// --- Field data never becomes commands --------------------------------------------

TEST_F(StxBarcodes, FramingBytesInFieldDataAreLeftOutOrEscaped) {
  InLabel(kClass0, kNoTopOffset);
  const char* hostile =
      "A\rB\nC\x01"
      "D\x02"
      "E";
  EXPECT_EQ(Text(hostile, k9x13, 203, 406, 16, 9), "311100002000100ABCDE\r\n");
  const BarcodeRow rows[] = {
      {sym::kCode39, hostile, 0, 12, 0, "3a9310002000100ABCDE\r\n"},
      {sym::kInterleaved25,
       "12\r\n"
       "34",
       0, 12, 0,
       "3d9310002000100"
       "1234\r\n"},
      // Code 128 and Code 93 have their own letters for control codes.
      {sym::kCode128B, hostile, 0, 12, 0, "3e3310002000100BAmBjCaDbE\r\n"},
      {sym::kCode93, hostile, 0, 12, 0, "3o3310002000100A^MB^JC^AD^BE\r\n"},
      {sym::kCode93, "^\x1B", 0, 12, 0, "3o3310002000100^^^1\r\n"},
      // The CR counts toward the data length: 12 characters are no add-on.
      {sym::kUpcA, "1234567890\r1", 0, 12, 0, "3b331000200010012345678901\r\n"},
  };
  Check(rows);
}

TEST_F(StxBarcodes, FieldDataIsCutAt200CharactersKeepingPairsWhole) {
  InLabel(kClass0, kNoTopOffset);
  const std::string record = "311100002000100";
  EXPECT_EQ(Text(std::string(300, 'A').c_str(), k9x13, 203, 406, 16, 9), record + std::string(200, 'A') + "\r\n");
  std::string pairs;
  for (int i = 0; i < 99; ++i) pairs += "&C";
  EXPECT_EQ(Barcode(sym::kCode128B, std::string(150, '\x80').c_str(), 0, 12, 0), "3e3310002000100B" + pairs + "\r\n")
      << "the subset letter and 99 pairs: a 100th pair would pass 200";
  std::string tabs;
  for (int i = 0; i < 100; ++i) tabs += "^I";
  EXPECT_EQ(Barcode(sym::kCode93, std::string(120, '\t').c_str(), 0, 12, 0), "3o3310002000100" + tabs + "\r\n");
  EXPECT_EQ(Barcode(sym::kCode93, ("A" + std::string(120, '\t')).c_str(), 0, 12, 0),
            "3o3310002000100A" + tabs.substr(0, 198) + "\r\n");
}

// --- Graphics ----------------------------------------------------------------------

TEST_F(Stx, GraphicsDownloadRecallAndDelete) {
  Open(kClass0, {}, {0, 1000, 4000, 3000});  // print area from row 95 to column 400
  JobStart();
  host.TakeOutput();
  const std::uint8_t rows[] = {0x80, 0x00, 0xF0, 0x00};
  GraphicRequest g;
  g.width = 20;
  g.height = 1;
  g.rowBytes = GraphicRequest::RowBytesFor(20);
  g.name = "1a.2b.3c.4d";
  // The row mirrored: last byte first, each byte's bits reversed.
  EXPECT_EQ(StoreGraphic(g, rows, 4), X + "XCG\r\n" + X + "ICF1a2b3c4d\r\n\r\n80030F0001\r\nFFFF\r\n");
  Label(1);
  host.TakeOutput();
  // Above the print area's top: moved down to it; the column is the right edge.
  g.x0 = 203;
  g.y0 = 0;
  g.x1 = 223;
  host.Send(DRV_GRAPHIC_RECALL, &g);
  EXPECT_EQ(host.TakeOutput(), "1Y11000009501101a2b3c4d\r\n");
  // Beyond the print area's right edge: at it.
  g.x0 = 800;
  g.x1 = 820;
  g.y0 = 406;
  g.name = "123456789";
  host.Send(DRV_GRAPHIC_RECALL, &g);
  EXPECT_EQ(host.TakeOutput(), "1Y110000195040012345678\r\n");
  host.Send(DRV_GRAPHIC_DELETE, &g);
  EXPECT_EQ(host.TakeOutput(), "\r\n" + X + "R12345678\r\n");
}

}  // namespace
