// A fixed set of installed printers for tests, in place of CUPS while the
// object lives: their facts as a test writes them, and every document
// submitted to them, kept.
#pragma once

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printers/printers.h"

namespace testing_support {

// Media as CUPS lists them (hundredths of a millimetre).
inline win::PrinterMedium Letter() { return {"na_letter_8.5x11in", 21590, 27940, 635, 635, 1270, 1270}; }
inline win::PrinterMedium A4() { return {"iso_a4_210x297mm", 21000, 29700, 500, 500, 500, 500}; }
inline win::PrinterMedium Label4x6() { return {"na_index-4x6_4x6in", 10160, 15240, 0, 0, 0, 0}; }

// A destination with media, the first of them its default.
inline win::PrinterFacts Destination(std::string name, std::vector<win::PrinterMedium> media, std::int32_t dpi,
                                     bool color = false) {
  win::PrinterFacts f;
  f.name = std::move(name);
  f.media = std::move(media);
  if (!f.media.empty()) f.defaultMedium = f.media.front();
  f.resolutions = {{dpi, dpi}};
  f.resolution = {dpi, dpi};
  f.color = color;
  return f;
}

struct SubmittedJob {
  std::string printer;
  win::PrinterJob job;  // its document is null; the bytes are in document
  std::string document;
};

class FakePrinters {
 public:
  explicit FakePrinters(std::vector<win::PrinterFacts> printers) {
    auto system = std::make_unique<System>();
    system_ = system.get();
    system_->printers = std::move(printers);
    previous_ = win::SetPrinters(std::move(system));
  }
  ~FakePrinters() { win::SetPrinters(std::move(previous_)); }
  FakePrinters(const FakePrinters&) = delete;
  FakePrinters& operator=(const FakePrinters&) = delete;

  // The destinations, changed in place between requests as a user would.
  std::vector<win::PrinterFacts>& printers() { return system_->printers; }
  const std::vector<SubmittedJob>& submitted() const { return system_->submitted; }
  // The next submissions are refused.
  void RefuseJobs(bool refuse = true) { system_->refuse = refuse; }
  // How often a destination's facts were read.
  int reads() const { return system_->reads; }

 private:
  struct System final : win::PrinterSystem {
    std::vector<std::string> Names() override {
      std::vector<std::string> names;
      for (const win::PrinterFacts& f : printers) names.push_back(f.name);
      return names;
    }
    std::optional<win::PrinterFacts> Facts(std::string_view name) override {
      ++reads;
      for (const win::PrinterFacts& f : printers)
        if (Same(f.name, name)) return f;
      return std::nullopt;
    }
    bool Submit(std::string_view name, const win::PrinterJob& job) override {
      if (refuse || !job.document) return false;
      SubmittedJob s{std::string(name), job, {}};
      s.job.document = nullptr;
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, job.document)) > 0;) s.document.append(buffer, n);
      submitted.push_back(std::move(s));
      return true;
    }
    static bool Same(std::string_view a, std::string_view b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
          return false;
      return true;
    }

    std::vector<win::PrinterFacts> printers;
    std::vector<SubmittedJob> submitted;
    bool refuse = false;
    int reads = 0;
  };

  System* system_;
  std::unique_ptr<win::PrinterSystem> previous_;
};

}  // namespace testing_support
