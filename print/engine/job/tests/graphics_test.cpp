// The graphics of a job against the printer's ways of taking them: a
// constant picture on both labels of a page (the overlay) and a variable bar
// code the host draws (the page), on printers that store formats or not,
// store graphics (1), do not (0) or keep them only for recalls (-1), recall
// by download (mode 3), draw bitmaps themselves, or repeat pages.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "print/engine/job/tests/job_fixture.h"
#include "protocol/symbology.h"

namespace {

class JobGraphicsTest : public JobTest {
 protected:
  // Two labels across: a constant 16 x 4 picture and a host-drawn UPC-A
  // counting from 01234567890.
  Ref<sConfig> GraphicsDesign() {
    Ref<sConfig> doc = designbuilder::NewDesign();
    designbuilder::Layout layout;
    layout.pageWidth = 6000;
    layout.pageHeight = 2000;
    layout.labelWidth = 3000;
    layout.labelHeight = 2000;
    layout.labelsAcross = 2;
    designbuilder::SetLayout(*doc, layout);
    EXPECT_NE(designbuilder::AddEmbeddedGraphic(*doc, "[logo]", 16, 4), nullptr);
    BitmapImage& picture = designbuilder::AddImage<BitmapImage>(*doc, 100, 100, 600, 300);
    designbuilder::SetConstant(picture, "[logo]");
    picture.Layout();
    EXPECT_NE(picture.graphic, nullptr);
    BarcodeImage& code = designbuilder::AddImage<BarcodeImage>(*doc, 100, 350, 100, 350);
    code.barcode.symbology = sym::kUpcA;
    code.barcode.flags = BarcodeSpec::kDrawnByHost;
    code.barcode.textMode = 0;
    code.barcode.optionCaps = code.barcode.options;
    code.barcode.filter.classes = CharFilter::kAll;
    code.elements.SetCharFilter(code.barcode.filter);
    sElement& serial = designbuilder::SetConstant(code, "01234567890");
    serial.isCounter = 1;
    serial.initialValue = std::string_view("01234567890");
    serial.maximumValue = std::string_view("99999999999");
    return doc;
  }
};

TEST_F(JobGraphicsTest, EveryPrinterGetsItsGraphicsPlacedInsideTheLabelOrFormat) {
  // Events: FB/FE format begin and end, LB/LE label begin and end; G:n a
  // graphic download, R:n a recall, D:n a delete, B:n a bitmap to draw, each
  // with the graphic's name. The picture's form is "2" (both labels share
  // it); the bar codes' forms are numbered on after the overlay: "6", "9".
  struct Case {
    const char* what;
    int storedFormat, graphicsStored, recallMode, drawsBitmaps, replicates;
    uint32_t pages;
    std::vector<std::string> events;
  } cases[] = {
      {"format, stores graphics",
       1,
       1,
       0,
       0,
       0,
       1,
       {"G:2", "FB", "R:2", "R:2", "FE", "G:6", "G:9", "LB", "R:6", "R:9", "LE", "D:6", "D:9", "D:2"}},
      {"no format, stores graphics",
       0,
       1,
       0,
       0,
       0,
       1,
       {"G:6", "G:9", "G:2", "LB", "R:2", "R:2", "R:6", "R:9", "LE", "D:2", "D:6", "D:9", "D:2"}},
      {"no stored graphics, placed by download", 0, 0, 0, 0, 0, 1, {"G:6", "G:9", "G:2", "G:2", "LB", "LE"}},
      {"no stored graphics, recall mode 3", 0, 0, 3, 0, 0, 1, {"LB", "G:2", "G:2", "G:6", "G:9", "LE"}},
      {"recalls only, no format",
       0,
       -1,
       0,
       0,
       0,
       1,
       {"G:6", "G:9", "G:2", "LB", "R:2", "R:2", "R:6", "R:9", "LE", "D:2", "D:6", "D:9", "D:2"}},
      {"recalls only, format",
       1,
       -1,
       0,
       0,
       0,
       1,
       {"G:2", "FB", "FE", "G:6", "G:9", "LB", "R:2", "R:2", "R:6", "R:9", "LE", "D:6", "D:9", "D:2"}},
      {"draws bitmaps", 0, 0, 0, 1, 0, 1, {"B:6", "B:9", "B:2", "B:2", "LB", "LE"}},
      // Each page's graphics take names of their own, after the overlay's
      // and the earlier pages'.
      {"repeats pages, but the host draws the bar code", 1, 1, 0, 0, 1, 3, {"G:2",  "FB",   "R:2",  "R:2",  "FE",  //
                                                                            "G:6",  "G:9",  "LB",   "R:6",  "R:9",
                                                                            "LE",   "D:6",  "D:9",  //
                                                                            "G:c",  "G:f",  "LB",   "R:c",  "R:f",
                                                                            "LE",   "D:c",  "D:f",  //
                                                                            "G:12", "G:15", "LB",   "R:12", "R:15",
                                                                            "LE",   "D:12", "D:15", "D:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFake();
    fake().answers[CAP_BITMAPS] = 1;
    fake().answers[CAP_GRAPHIC_DOWNLOAD] = 1;
    fake().answers[CAP_STORED_FORMAT] = c.storedFormat;
    fake().answers[CAP_GRAPHICS_STORED] = c.graphicsStored;
    fake().answers[CAP_RECALL_MODE] = c.recallMode;
    fake().answers[CAP_DRAWS_BITMAPS] = c.drawsBitmaps;
    fake().answers[CAP_REPLICATES] = c.replicates;
    fake().answers[CAP_MAX_COPIES] = 99;
    // 47 is also HOST_PUT_OPTION: the fake must not pass it on.
    fake().answers[DRV_GRAPHIC_DELETE] = 1;
    Ref<sConfig> doc = GraphicsDesign();
    zString why;
    ASSERT_EQ(doc->images.At(1)->isError(&why), 0) << why.str();
    std::vector<std::string> events;
    Watch([&](RequestBlock& b) {
      auto named = [&](const char* tag) {
        const auto* g = static_cast<const GraphicRequest*>(b.args);
        events.push_back(std::string(tag) + ":" + (g && g->name ? g->name : "?"));
      };
      switch (b.number) {
        case DRV_FORMAT_BEGIN: events.push_back("FB"); break;
        case DRV_FORMAT_END: events.push_back("FE"); break;
        case DRV_LABEL_BEGIN: events.push_back("LB"); break;
        case DRV_LABEL_END: events.push_back("LE"); break;
        case DRV_GRAPHIC_BEGIN:
        case DRV_GRAPHIC_STORE_BEGIN: named("G"); break;
        case DRV_GRAPHIC_RECALL: named("R"); break;
        case DRV_GRAPHIC_DELETE: named("D"); break;
        case DRV_DRAW_BITMAP: named("B"); break;
        default: break;
      }
    });
    JobSetup s;
    s.pages = c.pages;
    s.saveCounters = 0;
    EXPECT_EQ(Run(*doc, s), JobResult::kDone);
    EXPECT_EQ(events, c.events);
    // A graphic the printer stores is downloaded once under a name of its own.
    std::set<std::string> stored;
    for (const std::string& e : events) {
      if (c.graphicsStored > 0 && e[0] == 'G') {
        EXPECT_TRUE(stored.insert(e).second) << e << " downloaded twice";
      }
    }
    // The printer never repeats a page whose bar code the host draws.
    for (int copies : PageCopies()) EXPECT_EQ(copies, 1);
  }
}

}  // namespace
