// The graphics registry and the graphics' own operations: registering by
// name, the limit of two, counted users, copies and embedded copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/app/app.h"
#include "kit/app/window.h"
#include "platform/bitmap/bitmap.h"
#include "platform/paths/paths.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/design/graphics/graphics.h"
#include "testing/answerer/answerer.h"
#include "testing/windir/temp_windir.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(VTX_SOURCE_DIR) / "print/design/bitmapfiles/tests/data";

// Makes a 16 by 2 monochrome bitmap: 16 pixels of 1 bit fill 2 bytes a row, so bits must hold 4
// bytes. When none are given, all 4 are 0xA5.
std::unique_ptr<sEmbeddedBmp> Embedded(std::string_view name, sBmpHandler* registry, std::vector<uint8_t> bits = {}) {
  if (bits.empty()) bits.assign(4, 0xA5);
  win::HBITMAP handle = win::CreateBitmap(16, 2, 1, 1, std::span<const uint8_t>(bits));
  return std::make_unique<sEmbeddedBmp>(zString(name), registry, win::UniqueBitmap(handle));
}

std::vector<uint8_t> Bits(win::HBITMAP bitmap) {
  std::vector<uint8_t> bits(64);
  // Trims the buffer to the number of bytes copied, 0 giving an empty vector. A negative answer
  // would become a huge size without the max. Pictures of more than 64 bytes are compared only
  // that far.
  bits.resize(static_cast<std::size_t>(std::max(0, win::GetBitmapBits(bitmap, 64, bits.data()))));
  return bits;
}

TEST(Registry, AddAnswersTheGraphicOfThatNameAndRefusesAThirdInTheMainWindow) {
  testing_support::ScriptedAnswerer answerer;
  zApp app("", win::SW_SHOWNORMAL);
  zFrame frame("main", 0);
  // The refusal message takes its owner from the current app's main window, which is checked
  // against frame below.
  app.SetMainWindow(&frame);

  sBmpHandler registry;
  auto first = Embedded("[A.PCX]", nullptr);
  sBmp* a = registry.Add(std::move(first));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(first, nullptr);  // the registry took it
  EXPECT_EQ(a->Handler(), &registry);

  auto same = Embedded("[A.PCX]", nullptr);
  EXPECT_EQ(registry.Add(std::move(same)), a);
  // Add hands back the graphic it does not register.
  // NOLINTBEGIN(bugprone-use-after-move)
  ASSERT_NE(same, nullptr);
  // AddHeld answers the registered graphic before it gets to SetHandler, so the one handed back
  // keeps its null handler.
  EXPECT_EQ(same->Handler(), nullptr);
  // NOLINTEND(bugprone-use-after-move)
  EXPECT_EQ(registry.count, 1);

  auto lower = Embedded("[a.pcx]", nullptr);  // names differ in case: another graphic
  ASSERT_NE(registry.Add(std::move(lower)), nullptr);
  EXPECT_EQ(registry.count, 2);
  // The second graphic met the limit test with count at 1, so two register without a message.
  EXPECT_TRUE(answerer.Boxes().empty());

  auto third = Embedded("[C.PCX]", nullptr);
  // With count at 2 and a new name, AddHeld shows the message and leaves the graphic in held, from
  // which Add gives it back to third.
  EXPECT_EQ(registry.Add(std::move(third)), nullptr);
  EXPECT_NE(third, nullptr);
  ASSERT_EQ(answerer.Boxes().size(), 1u);
  const testing_support::ShownBox& box = answerer.Boxes()[0];
  EXPECT_EQ(box.text, "Too Many Graphics Loaded");
  EXPECT_EQ(box.caption, "Graphic Error");
  EXPECT_EQ(box.owner, &frame);
  EXPECT_EQ(box.flags, win::MB_OK | win::MB_ICONINFORMATION);

  // CollectNames appends, so the entry already in the vector must stay in front.
  std::vector<zString> names{zString("before")};
  registry.CollectNames(names);
  EXPECT_EQ(names, (std::vector<zString>{zString("before"), zString("[A.PCX]"), zString("[a.pcx]")}));
  // Locals are destroyed in reverse order, frame before app, so the app must let go of the window
  // first.
  app.SetMainWindow(nullptr);
}

TEST(Registry, TheReleaseThatEndsTheLastUseTakesThatGraphicOutByIdentity) {
  sBmpHandler registry;
  // The registry takes the graphic out of the temporary pointer; a and b only borrow what it owns.
  sBmp* a = registry.Add(Embedded("[A.PCX]", nullptr));
  sBmp* b = registry.Add(Embedded("[B.PCX]", nullptr));
  ASSERT_TRUE(a && b);
  sBmp::AddRef(a);
  sBmp::AddRef(a);
  // Two uses less one leave 1, so the graphic stays registered.
  EXPECT_EQ(sBmp::Release(a), 1);
  EXPECT_EQ(registry.Find(zString("[A.PCX]")), a);

  // A copy under the same name with the same registry is not registered:
  // its last release leaves the registered original alone.
  std::unique_ptr<sBmp> copy = a->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Handler(), &registry);
  // The copy counts from 0, not from the 1 that a has left, so this one use is also its last.
  // Remove then finds no such address in the list, and the object lives on in the unique_ptr.
  sBmp::AddRef(copy.get());
  EXPECT_EQ(sBmp::Release(copy.get()), 0);
  EXPECT_EQ(registry.Find(zString("[A.PCX]")), a);
  EXPECT_EQ(registry.count, 2);

  // This ends the one use left and destroys the object, so a must not be dereferenced from here
  // on.
  EXPECT_EQ(sBmp::Release(a), 0);  // a is gone
  EXPECT_EQ(registry.Find(zString("[A.PCX]")), nullptr);
  EXPECT_EQ(registry.count, 1);
  EXPECT_EQ(registry.Find(zString("[B.PCX]")), b);
  // Room for one more now.
  EXPECT_NE(registry.Add(Embedded("[C.PCX]", nullptr)), nullptr);
}

TEST(Graphics, CopiesAndEmbeddedCopies) {
  testing_support::TempWindowsDir win;
  testing_support::ScriptedAnswerer answerer;
  sBmpHandler registry;
  const std::vector<uint8_t> bits = {0x12, 0x34, 0x56, 0x78};

  EXPECT_EQ(sBmp(zString("plain"), &registry).Clone(), nullptr);

  // Passing the registry here only sets the handler. Nothing in this test calls Add, which is why
  // count is still 0 near the end.
  auto embedded = Embedded("[E.PCX]", &registry, bits);
  std::unique_ptr<sBmp> copy = embedded->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassRecord().name, std::string("sEmbeddedBmp"));
  EXPECT_EQ(copy->Name(), "[E.PCX]");
  EXPECT_NE(copy->Bitmap().value, embedded->Bitmap().value);  // bits of its own
  EXPECT_EQ(Bits(copy->Bitmap()), bits);
  EXPECT_EQ(sEmbeddedBmp().Clone(), nullptr);  // no bitmap to copy

  const std::string pcx = win::DosPath(kData / "netpbm37x13.pcx");
  sFileBmp file(zString(pcx), &registry);
  std::unique_ptr<sBmp> again = file.Clone();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ClassRecord().name, std::string("sFileBmp"));
  EXPECT_EQ(static_cast<sFileBmp&>(*again).loaded, 1);  // read the file itself
  // Both graphics read the same file separately, so equal bits show that the second read gave the
  // same picture.
  EXPECT_EQ(Bits(again->Bitmap()), Bits(file.Bitmap()));

  std::unique_ptr<sEmbeddedBmp> made = MakeEmbeddedGraphic(file, &registry);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "[" + pcx + "]");
  EXPECT_EQ(made->Handler(), &registry);
  EXPECT_EQ(registry.count, 0);  // not registered
  EXPECT_EQ(Bits(made->Bitmap()), Bits(file.Bitmap()));
  win::BITMAP info{};
  // Bits says nothing about width or height, so the size of the embedded copy is checked
  // separately.
  ASSERT_NE(win::GetObject(made->Bitmap(), sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 37);
  EXPECT_EQ(info.bmHeight, 13);

  // A file graphic that did not load gives no embedded copy.
  sFileBmp missing(zString(win::DosPath(kData / "missing.pcx")), &registry);
  EXPECT_EQ(missing.ErrorCode(), kGraphicUnreadable);
  // MakeEmbeddedGraphic asks for the bitmap, which tries the file once more; with still no handle
  // there are no bits to copy.
  EXPECT_EQ(MakeEmbeddedGraphic(missing, &registry), nullptr);
}

}  // namespace
