// Byte images of the packed records: each field lands at its offset, with its
// width, little-endian, and the defaults are those the records promise.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

// One field: where it sits, how wide it is, and how to set it to v.
template <class Record>
struct FieldRow {
  const char* name;
  // Counted in bytes from the start of Record; for a nested member it is the sum of both offsets.
  std::size_t offset;
  std::size_t width;
  // Takes the widest value, 32 bits, so one signature serves all widths; the setter narrows it to
  // the field's own type.
  std::function<void(Record&, std::uint32_t)> set;
};

// A zeroed record with one field set to a value whose bytes are all distinct
// and nonzero: exactly that field's bytes change, in little-endian order.
template <class Record>
void CheckRows(const std::vector<FieldRow<Record>>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Record record;
    // Wipes the defaults the constructor has just written, so a nonzero byte found later can only
    // come from the setter.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    // The lowest byte is 0x81 and each higher one is one more, so byte k of the field must read
    // 0x81 + k. The top bit is set in each byte: a signed field wider than its row says would be
    // sign-extended, and its extra bytes would show 0xFF instead of 0. A width other than 1 or 2
    // is treated as 4.
    const std::uint32_t value = row.width == 1 ? 0x81u : row.width == 2 ? 0x8281u : 0x84838281u;
    row.set(record, value);
    // The comparison runs on a byte copy, so it covers the whole record, including bytes that no
    // row names.
    std::array<std::uint8_t, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
      const bool inside = i >= row.offset && i < row.offset + row.width;
      // For a row with offset 2 and width 2, bytes 2 and 3 must be 0x81 and 0x82 and the rest 0. A
      // field that is narrower than stated leaves a 0 where 0x82 is due.
      const std::uint8_t expected = inside ? static_cast<std::uint8_t>(0x81 + (i - row.offset)) : 0;
      EXPECT_EQ(bytes[i], expected) << "byte " << i;
    }
  }
}

template <class T>
T As(std::uint32_t v) {
  // Keeps the low bits: 0x8281 becomes -32127 as a 16-bit signed value, with the same two bytes in
  // memory.
  return static_cast<T>(v);
}

TEST(RecordLayout, CharFilterFields) {
  // The first and last elements pin the whole array: 4 + 29 = 33 holds only if the characters
  // follow classes directly, one byte each.
  CheckRows<CharFilter>({
      {"classes", 0, 4, [](CharFilter& r, std::uint32_t v) { r.classes = As<std::int32_t>(v); }},
      {"extraChars[0]", 4, 1, [](CharFilter& r, std::uint32_t v) { r.extraChars[0] = As<char>(v); }},
      {"extraChars[29]", 33, 1, [](CharFilter& r, std::uint32_t v) { r.extraChars[29] = As<char>(v); }},
  });
}

TEST(RecordLayout, FontSpecFields) {
  using R = FontSpec;
  // Offsets such as 38 for the four-byte height are no multiple of 4, so they hold only while the
  // record is packed; natural alignment would move height to 40. The nested filter starts at 66,
  // its last character is at 66 + 33 = 99, and driverWord follows at 100 with no gap. The last
  // reserved byte, 109, ends the 110 bytes that the default size states.
  CheckRows<R>({
      {"size", 0, 2, [](R& r, std::uint32_t v) { r.size = As<std::int16_t>(v); }},
      {"kind", 2, 2, [](R& r, std::uint32_t v) { r.kind = As<std::int16_t>(v); }},
      {"index", 4, 2, [](R& r, std::uint32_t v) { r.index = As<std::int16_t>(v); }},
      {"faceName[0]", 6, 1, [](R& r, std::uint32_t v) { r.faceName[0] = As<char>(v); }},
      {"faceName[29]", 35, 1, [](R& r, std::uint32_t v) { r.faceName[29] = As<char>(v); }},
      {"family", 36, 2, [](R& r, std::uint32_t v) { r.family = As<std::int16_t>(v); }},
      {"height", 38, 4, [](R& r, std::uint32_t v) { r.height = As<std::int32_t>(v); }},
      {"ascent", 42, 4, [](R& r, std::uint32_t v) { r.ascent = As<std::int32_t>(v); }},
      {"externalLeading", 46, 4, [](R& r, std::uint32_t v) { r.externalLeading = As<std::int32_t>(v); }},
      {"averageWidth", 50, 4, [](R& r, std::uint32_t v) { r.averageWidth = As<std::int32_t>(v); }},
      {"style", 54, 4, [](R& r, std::uint32_t v) { r.style = As<std::int32_t>(v); }},
      {"styleCaps", 58, 4, [](R& r, std::uint32_t v) { r.styleCaps = As<std::int32_t>(v); }},
      {"rotationCaps", 62, 4, [](R& r, std::uint32_t v) { r.rotationCaps = As<std::int32_t>(v); }},
      {"filter.classes", 66, 4, [](R& r, std::uint32_t v) { r.filter.classes = As<std::int32_t>(v); }},
      {"filter.extraChars[29]", 99, 1, [](R& r, std::uint32_t v) { r.filter.extraChars[29] = As<char>(v); }},
      {"driverWord", 100, 2, [](R& r, std::uint32_t v) { r.driverWord = As<std::int16_t>(v); }},
      {"reserved[0]", 102, 1, [](R& r, std::uint32_t v) { r.reserved[0] = As<std::uint8_t>(v); }},
      {"reserved[7]", 109, 1, [](R& r, std::uint32_t v) { r.reserved[7] = As<std::uint8_t>(v); }},
  });
}

TEST(RecordLayout, BarcodeSpecFields) {
  using R = BarcodeSpec;
  // The nested records are checked by a few fields each, because their inner layout has its own
  // tests. The filter takes 34 bytes from 32, so textFont starts at 66; its height is then at 66 +
  // 38 = 104 and its last reserved byte at 66 + 109 = 175. Inserting a field in either nested
  // record shifts these rows too.
  CheckRows<R>({
      {"size", 0, 2, [](R& r, std::uint32_t v) { r.size = As<std::int16_t>(v); }},
      {"flags", 2, 2, [](R& r, std::uint32_t v) { r.flags = As<std::int16_t>(v); }},
      {"index", 4, 2, [](R& r, std::uint32_t v) { r.index = As<std::int16_t>(v); }},
      {"symbology", 6, 2, [](R& r, std::uint32_t v) { r.symbology = As<std::int16_t>(v); }},
      {"height", 8, 2, [](R& r, std::uint32_t v) { r.height = As<std::int16_t>(v); }},
      {"extent", 10, 2, [](R& r, std::uint32_t v) { r.extent = As<std::int16_t>(v); }},
      {"moduleWidth", 12, 2, [](R& r, std::uint32_t v) { r.moduleWidth = As<std::int16_t>(v); }},
      {"barOption", 14, 2, [](R& r, std::uint32_t v) { r.barOption = As<std::int16_t>(v); }},
      {"checkDigitMode", 16, 2, [](R& r, std::uint32_t v) { r.checkDigitMode = As<std::int16_t>(v); }},
      {"textMode", 18, 2, [](R& r, std::uint32_t v) { r.textMode = As<std::int16_t>(v); }},
      {"options", 20, 4, [](R& r, std::uint32_t v) { r.options = As<std::int32_t>(v); }},
      {"optionCaps", 24, 4, [](R& r, std::uint32_t v) { r.optionCaps = As<std::int32_t>(v); }},
      {"rotationCaps", 28, 4, [](R& r, std::uint32_t v) { r.rotationCaps = As<std::int32_t>(v); }},
      {"filter.classes", 32, 4, [](R& r, std::uint32_t v) { r.filter.classes = As<std::int32_t>(v); }},
      {"textFont.size", 66, 2, [](R& r, std::uint32_t v) { r.textFont.size = As<std::int16_t>(v); }},
      {"textFont.height", 104, 4, [](R& r, std::uint32_t v) { r.textFont.height = As<std::int32_t>(v); }},
      {"textFont.reserved[7]", 175, 1, [](R& r, std::uint32_t v) { r.textFont.reserved[7] = As<std::uint8_t>(v); }},
  });
}

void ExpectDefaultFilter(const CharFilter& f) {
  // The unary plus hands over a copy. EXPECT_EQ takes its arguments by reference, and a packed
  // field may be misaligned for that: within a FontSpec, classes lies at byte 66.
  EXPECT_EQ(+f.classes, 127);
  // Looks at the whole array and not just the first NUL, so leftovers behind an empty text fail as
  // well.
  for (char c : f.extraChars) EXPECT_EQ(c, '\0');
}

void ExpectDefaultFont(const FontSpec& f) {
  // driverWord and reserved are left as they are by the constructor: zero,
  // as zero-filled blocks read.
  const struct {
    const char* name;
    // Copying the fields into 32-bit values lets one loop compare 16-bit and 32-bit fields alike,
    // and again avoids references into the packed record.
    std::int32_t value, want;
  } fields[] = {
      {"size", f.size, 110},
      {"kind", f.kind, 0},
      {"index", f.index, -1},
      {"family", f.family, 2},
      {"height", f.height, 167},
      {"ascent", f.ascent, 150},
      {"externalLeading", f.externalLeading, 0},
      {"averageWidth", f.averageWidth, 100},
      {"style", f.style, 16},
      {"styleCaps", f.styleCaps, 0},
      {"rotationCaps", f.rotationCaps, 15},
      {"driverWord", f.driverWord, 0},
  };
  for (const auto& field : fields) EXPECT_EQ(field.value, field.want) << field.name;
  // Compares up to the first NUL only; the bytes behind the name are not looked at here.
  EXPECT_EQ(std::string(f.faceName), "Arial");
  ExpectDefaultFilter(f.filter);
  for (auto b : f.reserved) EXPECT_EQ(b, 0);
}

TEST(RecordDefaults, CharFilterAllowsAllClassesAndNoExtras) { ExpectDefaultFilter(CharFilter{}); }

// The height of 167 agrees with one sixth of an inch when read in thousandths: 1000 / 6 is 166.7,
// rounded up.
TEST(RecordDefaults, FontSpecIsArialOneSixthInch) { ExpectDefaultFont(FontSpec{}); }

TEST(RecordDefaults, BarcodeSpecHasSizeWordDefaultFilterAndFont) {
  const BarcodeSpec b;
  // 176 is the full record: 66 bytes up to textFont plus the 110 of the font.
  EXPECT_EQ(+b.size, 176);
  // An initializer list needs a single element type, so the 16-bit fields are widened explicitly;
  // the last three are 32-bit already.
  for (std::int32_t v :
       {std::int32_t{b.flags}, std::int32_t{b.index}, std::int32_t{b.symbology}, std::int32_t{b.height},
        std::int32_t{b.extent}, std::int32_t{b.moduleWidth}, std::int32_t{b.barOption}, std::int32_t{b.checkDigitMode},
        std::int32_t{b.textMode}, b.options, b.optionCaps, b.rotationCaps}) {
    EXPECT_EQ(v, 0);
  }
  // The nested records go through the same checks as free-standing ones, so a changed default has
  // to be changed in one helper only.
  ExpectDefaultFilter(b.filter);
  ExpectDefaultFont(b.textFont);
}

TEST(RecordText, FaceNameAndExtrasAreCutTo29AndReadWithinTheField) {
  FontSpec f;
  // The field holds 30 characters and the last is kept for the NUL, so 40 letters are cut to 29.
  // This long name also fills the field for the shorter one that follows.
  f.SetFaceName(std::string(40, 'x'));
  EXPECT_EQ(f.FaceName(), std::string(29, 'x'));
  EXPECT_EQ(f.faceName[29], '\0');
  f.SetFaceName("Courier New");
  EXPECT_EQ(f.FaceName(), "Courier New");
  // "Courier New" takes elements 0 to 10 and its NUL element 11. Element 12 still held an 'x' from
  // the long name, so a setter that only wrote the NUL would fail here.
  EXPECT_EQ(f.faceName[12], '\0');  // the rest is cleared

  // A field without its NUL (from a driver's list) is read no further than 29.
  CharFilter c;
  // Fills all 30 characters, leaving no NUL at which a plain C string read would stop.
  std::memset(c.extraChars, '-', sizeof c.extraChars);
  EXPECT_EQ(c.ExtraChars().size(), 29u);
  // Setting a short text over the unterminated field must end it again; otherwise the old dashes
  // would be read as part of it.
  c.SetExtraChars("+-");
  EXPECT_EQ(c.ExtraChars(), "+-");
}

TEST(ProtocolRecords, PageGeometryIsFourteenValuesInOrder) {
  // At four bytes a value, these offsets are the values with index 6, 7, 10 and 13. Index 13 is
  // the fourteenth, so a value added or dropped before topMargin shows up in the last check.
  EXPECT_EQ(offsetof(PageGeometry, requestedWidth), 24u);
  EXPECT_EQ(offsetof(PageGeometry, requestedLength), 28u);
  EXPECT_EQ(offsetof(PageGeometry, widthDots), 40u);
  EXPECT_EQ(offsetof(PageGeometry, topMargin), 52u);
}

TEST(ProtocolRecords, BuiltGraphicRowLengthIsWholeWords) {
  struct Row {
    std::int16_t width, rowBytes;
  };
  // The width is rounded up to whole 16-bit words, one bit a dot: 100 dots need 6.25 words, so 7
  // words or 14 bytes. 16 and 17 sit on both sides of a word boundary, and an empty row takes no
  // bytes.
  for (const Row r : {Row{1, 2}, Row{16, 2}, Row{17, 4}, Row{100, 14}, Row{0, 0}}) {
    EXPECT_EQ(GraphicRequest::RowBytesFor(r.width), r.rowBytes) << r.width;
  }
}

// 'V' is 0x56 and 'X' is 0x58, so the code is 0x56 + 0x58 * 256 = 0x5856, which lies in
// little-endian memory as the letters in reading order.
TEST(ProtocolRecords, ProductCodeHasTheFirstLetterLow) { EXPECT_EQ(EnumArgs::ProductCode('V', 'X'), 0x5856); }

// The numbers the host and all drivers share, as one table.
TEST(ProtocolNumbers, AgreeWithTheProtocolTable) {
  struct Row {
    std::uint16_t value, expected;
  };
  // The expected numbers are written out as literals, so renumbering a constant fails here. They
  // need not be unique: 47 is both DRV_GRAPHIC_DELETE and HOST_PUT_OPTION, told apart by the
  // direction in which the request travels.
  const Row rows[] = {
      {DRV_STATE_SIZE, 1},
      {DRV_OPEN, 2},
      {DRV_MEASURE_TEXT, 3},
      {DRV_FIT_FONT, 6},
      {DRV_FIT_BARCODE, 8},
      {DRV_CLOSE, 9},
      {DRV_JOB_START, 10},
      {DRV_JOB_END, 11},
      {DRV_FORMAT_BEGIN, 12},
      {DRV_FORMAT_END, 13},
      {DRV_LABEL_BEGIN, 14},
      {DRV_LABEL_END, 15},
      {DRV_LINE, 18},
      {DRV_RECT, 19},
      {DRV_BAR, 20},
      {DRV_TEXT, 21},
      {DRV_ENUM_FONTS, 22},
      {DRV_ENUM_BARCODES, 27},
      {DRV_GET_GEOMETRY, 31},
      {DRV_FIT_PAGE, 32},
      {DRV_GRAPHIC_BEGIN, 33},
      {DRV_GRAPHIC_ROW, 34},
      {DRV_GRAPHIC_END, 35},
      {DRV_GRAPHIC_RECALL, 36},
      {DRV_GRAPHIC_STORE_BEGIN, 37},
      {DRV_GRAPHIC_STORE_ROW, 38},
      {DRV_GRAPHIC_STORE_END, 39},
      {DRV_DRAW_BITMAP, 40},
      {DRV_ENUM_MODELS, 42},
      {DRV_EDIT_OPTIONS, 43},
      {DRV_GRAPHIC_DELETE, 47},
      {DRV_BARCODE, 48},
      {DRV_SET_PRINT_AREA, 50},
      {DRV_PRINT_COPIES, 61},
      {DRV_STORE_FORMAT, 66},
      {DRV_FINISH_RUN, 67},
      {HOST_ALLOC, 25},
      {HOST_FREE, 26},
      {HOST_WRITE, 41},
      {HOST_LOAD_SETUP, 44},
      {HOST_SAVE_SETUP, 45},
      {HOST_GET_OPTION, 46},
      {HOST_PUT_OPTION, 47},
      {HOST_READ_REPLY, 51},
      {HOST_OPTION_DIALOG, 60},
      {HOST_GET_OPTION_LONG, 64},
      {HOST_PUT_OPTION_LONG, 65},
      {HOST_OUTPUT_FILE, 68},
      {CAP_FEATURES, 501},
      {CAP_COLOR, 502},
      {CAP_LINES, 503},
      {CAP_DIAGONALS, 504},
      {CAP_BARS, 505},
      {CAP_BITMAPS, 506},
      {CAP_GRAPHIC_DOWNLOAD, 507},
      {CAP_GRAPHIC_FILE, 508},
      {CAP_DRAWS_BITMAPS, 509},
      {CAP_GRAPHICS, 510},
      {CAP_RASTER, 511},
      {CAP_DPI_X, 513},
      {CAP_DPI_Y, 514},
      {CAP_SCALE_X, 515},
      {CAP_SCALE_Y, 516},
      {CAP_BITMAP_DPI_X, 517},
      {CAP_BITMAP_DPI_Y, 518},
      {CAP_STORED_FORMAT, 519},
      {CAP_BARCODE_FEATURES, 524},
      {CAP_REPLICATES, 535},
      {CAP_FONTS_USABLE, 536},
      {CAP_MAX_COPIES, 537},
      {CAP_GRAPHICS_STORED, 538},
      {CAP_OWN_PORT, 539},
      {CAP_SCALED_TEXT, 540},
      {CAP_MAX_GRAPHICS, 541},
      {CAP_VECTOR, 542},
      {CAP_RECTANGLES, 543},
      {CAP_ORIGIN_MODE, 544},
      {CAP_FLIP_X, 545},
      {CAP_FLIP_Y, 546},
      {CAP_RECALL_MODE, 547},
      {CAP_MODEL_PARAM, 548},
      {CAP_STATE_WORD5, 550},
      {CAP_SEND_ALL_IMAGES, 551},
      {CAP_RESERVED, 552},
      {CAP_BARCODE_USABLE, 553},
      {CAP_FONT_USABLE, 554},
      {CAP_KEEPS_PORT_INPUT, 555},
      {CLIENT_RENDER_LABEL, 1001},
      {CLIENT_LABEL_STEP_A, 1002},
      {CLIENT_LABEL_STEP_B, 1003},
      {CLIENT_FORMAT_READY, 1004},
      {CLIENT_BATCH_BEGIN, 1005},
      {CLIENT_SELECT_LABEL, 1006},
      {CLIENT_RUN_END, 1011},
      {CLIENT_BATCH_END, 1012},
      {CLIENT_PREPARE_FORMAT, 1014},
      {CLIENT_PREPARE_LABEL, 1015},
      {CLIENT_LABEL_COUNT, 1016},
  };
  // The terms count the DRV_, HOST_, CAP_ and CLIENT_ rows, 98 in all. Adding or removing a row
  // means adjusting the term of its group.
  EXPECT_EQ(std::size(rows), 36u + 12u + 39u + 11u);  // the services with HOST_OUTPUT_FILE
  // A failure prints the zero-based row: 0 to 35 are the DRV_ rows, so 36 is HOST_ALLOC.
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].value, rows[i].expected) << i;
  for (const Row& r : rows) {
    // Capability queries are recognised by range alone, 501 to 1000 inclusive. The table tries the
    // lower edge with CAP_FEATURES and the first number above the range with CLIENT_RENDER_LABEL.
    EXPECT_EQ(IsCapabilityQuery(r.value), r.expected >= 501 && r.expected <= 1000) << r.expected;
  }
}

}  // namespace
