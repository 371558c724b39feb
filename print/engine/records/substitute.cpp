// Bar-code symbologies a printer lacks, rewritten into ones it has. The data
// and desc are the record's copies; the image keeps its own.
#include <cstddef>
#include <string>
#include <string_view>

#include "print/engine/records/pagerecords.h"
#include "protocol/symbology.h"

namespace {

// Data reaches the driver as a C string: nothing after a NUL is printed.
std::string_view UpToNul(const std::string& data) { return std::string_view(data).substr(0, data.find('\0')); }

// The printer's own text would show the substituted data: the text is
// marked for the host, which prints the design's data.
void MarkTextForHost(BarcodeSpec& desc) {
  if (desc.textMode == 1) desc.rotationCaps |= BarcodeSpec::kTextBelowMarked;
  if (desc.textMode == 2) desc.rotationCaps |= BarcodeSpec::kTextAboveMarked;
}

}  // namespace

int SubstituteExtended39(const RecordJob&, std::string& data, BarcodeSpec& desc) {
  std::string out;
  for (char c : UpToNul(data)) {
    const auto code = static_cast<unsigned char>(c);
    // Codes above 127 have no full-ASCII pair; the Extended 39 filter admits
    // none, and the host's own encoder drops them the same way.
    if (code < sym::kFullAsciiPairs.size()) out.append(sym::kFullAsciiPairs[code]);
  }
  data = std::move(out);
  MarkTextForHost(desc);
  desc.symbology = sym::kCode39;
  return 1;
}

int SubstituteHibc(const RecordJob&, std::string& data, BarcodeSpec& desc) {
  std::string out = "+";
  for (char c : UpToNul(data)) {
    if (c != '+') out.push_back(c);
  }
  data = std::move(out);
  desc.symbology = sym::kCode39;
  return 1;
}

int SubstituteExtended93(const RecordJob&, std::string&, BarcodeSpec& desc) {
  desc.symbology = sym::kCode93;
  return 1;
}

int SubstituteUcc128(const RecordJob&, std::uint8_t encoderChar, std::string& data, BarcodeSpec& desc) {
  std::string out(1, '\x81');
  out.append(UpToNul(data));
  if (encoderChar != 0) out.push_back(static_cast<char>(encoderChar));  // a NUL would end the data
  data = std::move(out);
  desc.checkDigitMode = 0;
  MarkTextForHost(desc);
  desc.symbology = sym::kCode128C;
  return 1;
}

int AdjustInterleaved25(const RecordJob&, std::uint8_t encoderChar, std::string& data, BarcodeSpec& desc) {
  data.resize(UpToNul(data).size());
  if (desc.checkDigitMode != 0) {
    if (encoderChar != 0) data.push_back(static_cast<char>(encoderChar));
    desc.checkDigitMode = 0;
  }
  if (data.size() % 2 != 0) data.insert(data.begin(), '0');
  return 1;
}
