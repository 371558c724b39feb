// PDF documents checked with other programs: pdfinfo (poppler-utils) for the
// pages and their size, qpdf for the structure. A missing tool fails the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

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

}  // namespace testing_support
