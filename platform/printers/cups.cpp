// The printers as CUPS has them: its destinations, their media and the
// attributes the settings come from, and jobs submitted to them as PDF.
#include <cups/cups.h>
#include <cups/pwg.h>

#include <cstdlib>
#include <cstring>

#include "platform/printers/printers.h"
#include "platform/printers/settings.h"

namespace win {
namespace {

// The destinations list of one look, freed with it.
class Dests {
 public:
  Dests() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~Dests() { cupsFreeDests(count_, dests_); }
  Dests(const Dests&) = delete;
  Dests& operator=(const Dests&) = delete;

  std::span<cups_dest_t> All() const { return {dests_, static_cast<std::size_t>(count_ > 0 ? count_ : 0)}; }

  // "name" or "name/instance", without regard to case.
  cups_dest_t* Find(std::string_view name) const {
    for (cups_dest_t& d : All())
      if (printers::SameName(NameOf(d), name)) return &d;
    return nullptr;
  }

  static std::string NameOf(const cups_dest_t& d) {
    std::string name = d.name ? d.name : "";
    if (d.instance) name += std::string("/") + d.instance;
    return name;
  }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_ = 0;
};

// What CUPS knows of one destination's capabilities, freed with it.
class DestInfo {
 public:
  explicit DestInfo(cups_dest_t* dest) : dest_(dest), info_(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {}
  ~DestInfo() {
    if (info_) cupsFreeDestInfo(info_);
  }
  DestInfo(const DestInfo&) = delete;
  DestInfo& operator=(const DestInfo&) = delete;

  explicit operator bool() const { return info_ != nullptr; }
  cups_dinfo_t* get() const { return info_; }

  // The user's choice of an option (lpoptions, an instance), else the
  // destination's default, as text.
  std::string Default(const char* option) const {
    if (const char* v = cupsGetOption(option, dest_->num_options, dest_->options)) return v;
    ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, option);
    if (!a) return {};
    char text[256] = "";
    ippAttributeString(a, text, sizeof text);
    return text;
  }
  ipp_attribute_t* Supported(const char* option) const {
    return cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, option);
  }

 private:
  cups_dest_t* dest_;
  cups_dinfo_t* info_;
};

PrinterMedium MediumOf(const cups_size_t& size) {
  PrinterMedium m;
  m.name = size.media;
  // CUPS names the margin-less variant of a size so; jobs name the size.
  constexpr std::string_view kBorderless = "_borderless";
  if (m.name.size() > kBorderless.size() && m.name.ends_with(kBorderless))
    m.name.resize(m.name.size() - kBorderless.size());
  m.width = size.width;
  m.length = size.length;
  m.left = size.left;
  m.right = size.right;
  m.top = size.top;
  m.bottom = size.bottom;
  return m;
}

// "300dpi", "600x300dpi", "118dpcm"; nothing when unreadable.
PrinterResolution ParseResolution(const std::string& text) {
  int x = 0, y = 0;
  char units[8] = "";
  PrinterResolution r;
  if (std::sscanf(text.c_str(), "%dx%d%7s", &x, &y, units) == 3) {
  } else if (std::sscanf(text.c_str(), "%d%7s", &x, units) == 2) {
    y = x;
  } else {
    return r;
  }
  if (x <= 0 || y <= 0 || x > 100000 || y > 100000) return r;
  if (std::strcmp(units, "dpcm") == 0) {
    x = (x * 254 + 50) / 100;
    y = (y * 254 + 50) / 100;
  } else if (std::strcmp(units, "dpi") != 0) {
    return r;
  }
  return {x, y};
}

// The sizes CUPS lists, and the default among them: by its name, since
// CUPS's own default lookup misses a margin-less label size; the listed
// size of the same dimensions gives its margins.
void ReadMedia(cups_dest_t* dest, const DestInfo& info, PrinterFacts& f) {
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
      f.media.push_back(MediumOf(size));
  }
  const std::string media = info.Default("media");
  if (!media.empty()) {
    pwg_media_t* pwg = pwgMediaForPWG(media.c_str());
    if (!pwg) pwg = pwgMediaForPPD(media.c_str());
    if (!pwg) pwg = pwgMediaForLegacy(media.c_str());
    if (pwg) {
      f.defaultMedium.name = media;
      f.defaultMedium.width = pwg->width;
      f.defaultMedium.length = pwg->length;
    }
  }
  if (f.defaultMedium.width <= 0) {
    cups_size_t size{};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT, &size))
      f.defaultMedium = MediumOf(size);
  }
  for (const PrinterMedium& m : f.media) {
    if (m.width == f.defaultMedium.width && m.length == f.defaultMedium.length) {
      const std::string name = f.defaultMedium.name;
      f.defaultMedium = m;
      f.defaultMedium.name = name;
      break;
    }
  }
}

// "orientation-requested" by keyword or number; portrait for any other.
int OrientationOf(const std::string& orientation) {
  if (orientation == "landscape" || orientation == "4") return kOrientationLandscape;
  if (orientation == "reverse-landscape" || orientation == "5") return kOrientationReverseLandscape;
  if (orientation == "reverse-portrait" || orientation == "6") return kOrientationReversePortrait;
  return kOrientationPortrait;
}

// The resolutions offered, in dots an inch, and the default one.
void ReadResolutions(const DestInfo& info, PrinterFacts& f) {
  if (ipp_attribute_t* a = info.Supported("printer-resolution")) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int y = 0;
      const int x = ippGetResolution(a, i, &y, &units);
      if (units == IPP_RES_PER_CM)
        f.resolutions.push_back({(x * 254 + 50) / 100, (y * 254 + 50) / 100});
      else
        f.resolutions.push_back({x, y});
    }
  }
  f.resolution = ParseResolution(info.Default("printer-resolution"));
}

class CupsPrinters final : public PrinterSystem {
 public:
  std::vector<std::string> Names() override {
    Dests dests;
    std::vector<std::string> names;
    for (const cups_dest_t& d : dests.All()) names.push_back(Dests::NameOf(d));
    return names;
  }

  std::optional<PrinterFacts> Facts(std::string_view name) override {
    Dests dests;
    cups_dest_t* dest = dests.Find(name);
    if (!dest) return std::nullopt;
    DestInfo info(dest);
    if (!info) return std::nullopt;
    PrinterFacts f;
    f.name = Dests::NameOf(*dest);

    ReadMedia(dest, info, f);
    ReadResolutions(info, f);
    f.orientation = OrientationOf(info.Default("orientation-requested"));
    if (ipp_attribute_t* a = info.Supported("color")) f.color = ippGetBoolean(a, 0) != 0;
    return f;
  }

  bool Submit(std::string_view name, const PrinterJob& job) override {
    Dests dests;
    cups_dest_t* dest = dests.Find(name);
    if (!dest || !job.document) return false;
    DestInfo info(dest);
    if (!info) return false;
    int numOptions = 0;
    cups_option_t* options = nullptr;
    for (const auto& [key, value] : job.options)
      numOptions = cupsAddOption(key.c_str(), value.c_str(), numOptions, &options);
    int jobId = 0;
    bool ok = cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info.get(), &jobId, job.title.c_str(), numOptions, options) ==
              IPP_STATUS_OK;
    cupsFreeOptions(numOptions, options);
    if (!ok) return false;
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info.get(), jobId, job.title.c_str(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE) {
      cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
      return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, job.document)) > 0)
      ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) == HTTP_STATUS_CONTINUE;
    ok = ok && !std::ferror(job.document);
    // The document is closed in any case; a job whose document did not
    // arrive whole is cancelled, so nothing half prints.
    const bool finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info.get()) == IPP_STATUS_OK;
    if (!ok || !finished) {
      cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<PrinterSystem> MakeCupsPrinters() { return std::make_unique<CupsPrinters>(); }

}  // namespace win
