/*
 * Scores fonts against a wanted one by adding penalties for differences, and picks the entry with
 * the lowest sum. The search copies an entry, lets the driver adapt the copy when a fitting
 * function is given, and scores the result. The caller's record is both the yardstick and the
 * output, so it is overwritten only after the loop.
 */
#include <cstring>

#include "protocol/recordops/recordops.h"

namespace {

// Distance of one size: 6 for a larger candidate, else (wanted - candidate) * 6
// / wanted truncated (0 to 6). Computed wide so that far-off sizes from a file
// cannot overflow; the same as 32-bit arithmetic wherever that fits.
int SizeScore(std::int32_t wanted, std::int32_t candidate) {
  if (candidate > wanted) return 6;
  const std::int64_t d = (static_cast<std::int64_t>(wanted) - candidate) * 6 / wanted;
  return static_cast<std::int32_t>(d);
}

bool SameFace(const FontSpec& a, const FontSpec& b) { return a.FaceName() == b.FaceName(); }

}  // namespace

int FontDistance(const FontSpec& wanted, const FontSpec& candidate) {
  int score = 0;
  // Compared as unsigned, because a signed char holding this byte would read as -1 and not match.
  if (static_cast<unsigned char>(candidate.faceName[0]) == 0xFF) score += 8;
  if (!SameFace(wanted, candidate)) {
    // The index counts only under an equal face: a different face costs 8 whatever its index.
    score += 8;
  } else if (candidate.index == wanted.index) {
    score -= 24;
  }
  const bool scalable = (candidate.kind & FontSpec::kScalable) != 0;
  if (wanted.height != 0 && !scalable) score += SizeScore(wanted.height, candidate.height);
  if (wanted.averageWidth != 0 && !scalable) {
    score += SizeScore(wanted.averageWidth, candidate.averageWidth);
  }
  // The whole value is compared, so kind 3 pays the 5 although its bit 0 is set.
  if ((wanted.kind & FontSpec::kFixedSize) && candidate.kind != 1) score += 5;
  if (wanted.family != 0 && wanted.family != candidate.family) score += 5;
  return score;
}

void FindClosestFont(FontSpec& wanted, const FitFontFunction& fit, std::span<const FontSpec> list) {
  FontSpec best;
  int bestScore = 9999;
  for (const FontSpec& entry : list) {
    // A copy, so that fitting leaves the caller's list unchanged.
    FontSpec candidate = entry;
    if (fit) {
      candidate.height = wanted.height;
      candidate.averageWidth = wanted.averageWidth;
      candidate.driverWord = wanted.driverWord;
      candidate.style = wanted.style;
      fit(candidate);
    }
    const int score = FontDistance(wanted, candidate);
    if (score < bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  wanted = best;
}
