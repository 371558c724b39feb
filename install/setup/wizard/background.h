// The setup program's full-screen background: bands from cyan at the top
// through teal to dark blue, the maker's name and tagline at the foot and
// the product name at the head, in the five logo fonts.
#pragma once

#include <array>
#include <string>

#include "kit/app/window.h"

// What the whole run of the setup program shares: the install directory
// the steps edit and use, the logo fonts and texts, and the screen's size
// as it was when the frame was built.
struct SetupGlobals {
  SetupGlobals();

  // Scales fonts 1 to 4 to a screen of height pixels, once: a height
  // becomes height x screen height x (1/600), truncated (so a screen 600
  // pixels high keeps them as given); font 5 keeps its height.
  void ScaleFonts(int screenHeight);

  std::string installDirectory = "c:\\vtx\\";
  // Fonts 1 to 5 (index 0 to 4).
  std::array<zFontDescription, 5> fonts;
  std::string quill = "Quill";
  std::string forge = "forge";
  std::string tagline = "For Everyone Who Labels Things";
  std::string productName = "Veltrascribe";
  std::string registered = "\xAE";
  int screenWidth = 0;
  int screenHeight = 0;
};

// A pane covering the setup frame, painted with the background.
class BackgroundPane : public zPane {
 public:
  BackgroundPane(zWindow& frame, const SetupGlobals& globals);
  void Paint(zPaintContext& pc) override;

  // Band i of 64: its colour and its rows in a pane h pixels high.
  static zColour BandColour(int i);
  static zRect Band(int i, int width, int height);

 private:
  const SetupGlobals& globals_;
};
