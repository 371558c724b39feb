// Shared by the data-file tests: temporary files, transcripts of reader
// answers, and a reader for the CSV that the checker programs wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "print/fielddata/datafile/datafile.h"

namespace datafile_test {

namespace fs = std::filesystem;

// Answer markers in a transcript; field texts stand as they are.
inline const std::string kEor = "<-2>";
inline const std::string kEod = "<-1>";
using Transcript = std::vector<std::string>;

inline fs::path Fixture(const std::string& name) { return fs::path(VTX_TEST_DATA_DIR) / "tests" / "fixtures" / name; }

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "datafile-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path Write(const std::string& name, const std::string& bytes) const {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// Every answer up to and including the end of the data (or `limit` answers).
// With `measure`, each field is first measured and must then read the same.
inline Transcript ReadAll(DataFile& file, bool measure = false, int limit = 200000) {
  Transcript t;
  for (int i = 0; i < limit; ++i) {
    int16_t measured = -1;
    if (measure) {
      char none[1];
      const int16_t a = file.ReadField(std::span<char>(none, 0), measured);
      if (a < 0) {
        t.push_back(a == DataFile::kEndOfRecord ? kEor : kEod);
        if (a == DataFile::kEndOfData) break;
        continue;
      }
    }
    std::string text;
    const int16_t answer = file.ReadField(text);
    if (answer == DataFile::kField) {
      if (measure) {
        EXPECT_EQ(measured, static_cast<int16_t>(text.size() + 3)) << "field " << t.size();
      }
      t.push_back(text);
    } else {
      t.push_back(answer == DataFile::kEndOfRecord ? kEor : kEod);
      if (answer == DataFile::kEndOfData) break;
    }
  }
  return t;
}

inline DataFile Opened(const fs::path& p, int16_t kind, int16_t fieldCount = 0, int16_t delimiter = 44) {
  DataFile f;
  f.kind = kind;
  f.fieldCount = fieldCount;
  f.delimiter = delimiter;
  EXPECT_EQ(f.Open(p), 1) << p;
  return f;
}

// Rows of a CSV as gnumeric and python write it (quotes doubled inside
// quoted fields).
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty() || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// Whether two texts are the same number (our gcvt-like text against another
// program's shortest or longest form), or the same text.
inline bool SameValue(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return true;
  if (ours.empty() || theirs.empty()) return false;
  char* endA = nullptr;
  char* endB = nullptr;
  const double a = std::strtod(ours.c_str(), &endA);
  const double b = std::strtod(theirs.c_str(), &endB);
  return *endA == '\0' && *endB == '\0' && a == b;
}

}  // namespace datafile_test
