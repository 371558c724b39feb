// The fitting score and one candidate's turn in a fitting: plain arithmetic
// on font records, apart from the printer's fonts.
#include <algorithm>
#include <limits>

#include "drivers/gdi/gdi.h"
#include "protocol/recordops/recordops.h"

namespace gdi {

std::int32_t GdiFontScore(std::int32_t h, std::int32_t r) {
  // A request of no height fits nothing (and divides by nothing).
  if (r <= 0) return kNoFit;
  // As the printers have always scored: a taller font scores H x 10 / R, so
  // that any of them loses to one less than a tenth shorter.
  const std::int64_t score = h > r ? std::int64_t{h} * 10 / r : (std::int64_t{r} - h) * 10 / r;
  return static_cast<std::int32_t>(std::min<std::int64_t>(score, std::numeric_limits<std::int32_t>::max()));
}

void GdiFitCandidate(FontFitting& fitting, FontSpec candidate) {
  const FontSpec& request = fitting.request;
  const std::int32_t r = request.height, h = candidate.height;
  const std::int32_t score = GdiFontScore(h, r);
  // Compared in 32 bits: a huge candidate never wraps into a good score.
  if (score >= fitting.score) return;
  fitting.score = score;
  for (std::int32_t bit : {FontSpec::kBold, FontSpec::kItalic, FontSpec::kUnderline, FontSpec::kStrikeOut}) {
    if (!(candidate.styleCaps & bit)) continue;
    candidate.style = (candidate.style & ~bit) | (request.style & bit);
  }
  if (candidate.kind & FontSpec::kScalable) {
    candidate.ascent = MulDivRound(candidate.ascent, r, h);
    candidate.externalLeading = MulDivRound(candidate.externalLeading, r, h);
    candidate.averageWidth = MulDivRound(candidate.averageWidth, r, h);
    candidate.height = r;
  }
  // The request's own driver value stays with it.
  candidate.driverWord = request.driverWord;
  fitting.best = candidate;
}

}  // namespace gdi
