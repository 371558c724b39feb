// PDF documents checked with other programs: pdfinfo (poppler-utils) for the
// pages and their size, qpdf for the structure, pdftoppm and pdftotext for
// what the pages show, zbarimg (zbar-tools) for their bar codes. A missing
// tool fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command/command.h"

namespace testing_support {

// The page count and the size of the first page in points ("288 x 432") as
// pdfinfo reads them; -1 and "" when it cannot.
struct PdfInfo {
  int pages = -1;
  std::string size;
};

inline PdfInfo ReadPdfInfo(const std::filesystem::path& pdf) {
  const ToolRun run = RunTool({"pdfinfo", pdf.string()}, true);
  EXPECT_TRUE(run.started) << "pdfinfo (poppler-utils) is missing";
  PdfInfo info;
  std::smatch m;
  if (std::regex_search(run.output, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  if (std::regex_search(run.output, m, std::regex(R"(Page size:\s+([0-9.]+ x [0-9.]+) pts)"))) info.size = m[1];
  return info;
}

// qpdf --check finds nothing wrong.
inline void ExpectValidPdf(const std::filesystem::path& pdf) {
  const ToolRun run = RunTool({"qpdf", "--check", pdf.string()}, true);
  ASSERT_TRUE(run.started) << "qpdf is missing";
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The pages rendered by pdftoppm at dpi dots per inch, as grey PGM files in
// folder, in page order; none when it cannot.
inline std::vector<std::filesystem::path> RenderPdf(const std::filesystem::path& pdf, int dpi,
                                                    const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string prefix = (folder / "page").string();
  const ToolRun run = RunTool({"pdftoppm", "-r", std::to_string(dpi), "-gray", pdf.string(), prefix}, true);
  EXPECT_TRUE(run.started) << "pdftoppm (poppler-utils) is missing";
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".pgm" && entry.path().filename().string().rfind("page", 0) == 0)
      pages.push_back(entry.path());
  // pdftoppm numbers the pages with as many digits as the last needs.
  std::sort(pages.begin(), pages.end());
  return pages;
}

// What zbarimg reads on a picture: its "TYPE:data" lines, sorted.
inline std::vector<std::string> ReadBarcodes(const std::filesystem::path& picture) {
  const ToolRun run = RunTool({"zbarimg", "--nodbus", "-q", picture.string()}, false);
  EXPECT_TRUE(run.started) << "zbarimg (zbar-tools) is missing";
  std::vector<std::string> lines;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The text of a PDF's pages as pdftotext reads it (UTF-8), a form feed
// after each page.
inline std::string PdfText(const std::filesystem::path& pdf) {
  const ToolRun run = RunTool({"pdftotext", "-layout", pdf.string(), "-"}, false);
  EXPECT_TRUE(run.started) << "pdftotext (poppler-utils) is missing";
  return run.output;
}

}  // namespace testing_support
