// Writes a design that asks for every label's texts at the keyboard: one
// label of 4 x 3 inches with a text per prompt, for the printer the settings
// name as the default. The first prompt takes digits only.
//   keyboard_design <design file> <prompts>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"
#include "testing/designbuilder/designbuilder.h"

int main(int argc, char** argv) {
  const int prompts = argc == 3 ? std::atoi(argv[2]) : 0;
  if (prompts < 1 || prompts > 25) {
    std::fprintf(stderr, "usage: keyboard_design <design file> <prompts, 1 to 25>\n");
    return 2;
  }
  InitializeProgram();
  bool ok = false;
  {
    Settings settings;
    SetProgramSettings(&settings);
    Ref<sConfig> doc = designbuilder::NewDesign();
    designbuilder::Layout layout;
    layout.pageWidth = layout.labelWidth = 4000;
    layout.pageHeight = layout.labelHeight = 3000;
    designbuilder::SetLayout(*doc, layout);
    for (int i = 0; i < prompts; ++i) {
      const int32_t top = 50 + 110 * i;
      TextImage& t = designbuilder::AddImage<TextImage>(*doc, 100, top + 90, 3900, top + 100);
      t.font.height = 100;
      t.font.ascent = 90;
      sElement& e = designbuilder::SetConstant(t, "");
      e.fromKeyboard = 1;
      e.promptMode = 2;  // every label
      e.prompt = zString("Field " + std::to_string(i + 1) + ":");
      if (i == 0) e.charFilter.classes = CharFilter::kDigits;
    }
    ok = designbuilder::Save(*doc, argv[1]);
    SetProgramSettings(nullptr);
  }
  if (!ok) std::fprintf(stderr, "keyboard_design: could not write %s\n", argv[1]);
  return ok ? 0 : 1;
}
