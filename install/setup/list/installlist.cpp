/*
 * Reads the text of an install list into file and join entries, one record at a time from a string
 * stream. A record opens with "-", and other lines are passed over. Each path is checked before
 * its entry is kept, and the first bad record ends the reading with its line number, leaving the
 * earlier entries in the result. Compressed names are derived from the file names as entries are
 * made, and compared for duplicates only once the whole text has been read.
 */
#include "install/setup/list/installlist.h"

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

// The line (1-based) of each offset into the text, counted forwards.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  int LineAt(std::size_t offset) {
    offset = std::min(offset, text_.size());
    for (; at_ < offset; ++at_)
      if (text_[at_] == '\n') ++line_;
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

FileEntry MakeFileEntry(std::int16_t disk, const std::string& name, std::int32_t size) {
  FileEntry e;
  e.disk = disk;
  // The base of the reverse iterator lies just after the last separator, so "SAMPLES\A.DAT" is cut
  // before the "A" of "A.DAT". Without a separator it is the beginning, and the directory stays
  // empty.
  const auto cut = std::find_if(name.rbegin(), name.rend(), IsSeparator).base();
  e.directory.assign(name.begin(), cut);
  e.fileName.assign(cut, name.end());
  e.compressedName = CompressedName(e.fileName);
  e.size = size;
  const std::size_t dot = e.fileName.find('.');
  // Everything from the first dot must be exactly ".FRM" in capitals, so neither "labels.frm" nor
  // "X.Y.FRM" is marked.
  e.keepExisting = dot != std::string::npos && e.fileName.compare(dot, std::string::npos, ".FRM") == 0;
  return e;
}

}  // namespace

std::string CompressedName(std::string_view fileName) {
  std::string name(fileName);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return name + "._";
  // Three or more characters after the dot guarantee that dot + 3 is a valid index. In "A.ABCD"
  // the dot is at 1, so the "C" at 4 becomes "_".
  if (name.size() - dot - 1 >= 3) {
    name[dot + 3] = '_';
    return name;
  }
  return name + "_";
}

int ParseJoinEntry(std::string_view text, JoinEntry& entry) {
  std::string compact;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') compact += c;
  const std::size_t plus = compact.find('+');
  if (plus == std::string::npos) return 0;
  const std::size_t equals = compact.find('=', plus + 1);
  if (equals == std::string::npos) return 0;
  entry.firstPart = compact.substr(0, plus);
  entry.secondPart = compact.substr(plus + 1, equals - plus - 1);
  entry.target = compact.substr(equals + 1);
  return 1;
}

bool StaysInside(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  if (!path.empty() && IsSeparator(path.front())) return false;
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    return false;
  std::size_t start = 0;
  // Using <= also visits the empty component after a trailing separator. Components are compared
  // as text and not resolved, so "A/../X" is refused even though it would end up inside.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

ListReading ReadInstallList(std::string_view text) {
  ListReading result;
  std::istringstream in{std::string(text)};
  // No base set: numbers read as "%i" reads them (0x hexadecimal, leading 0
  // octal), as stream extraction does by default.
  in.unsetf(std::ios::basefield);
  LineCounter lines(text);
  constexpr auto kRestOfLine = std::numeric_limits<std::streamsize>::max();

  for (;;) {
    in >> std::ws;
    if (in.peek() == std::char_traits<char>::eof()) break;
    // Taken before the record is read, because extraction skips newlines and may run on into later
    // lines.
    const int line = lines.LineAt(static_cast<std::size_t>(in.tellg()));
    if (in.get() != '-') {
      in.ignore(kRestOfLine, '\n');  // a comment or a heading
      continue;
    }
    const int kind = in.peek();
    if (kind == 'J' || kind == 'j') {
      // The keyword takes whatever touches the "J"; the join text is the
      // rest of the line, of any length.
      std::string keyword, rest;
      in >> keyword;
      // For "-JA+B=C" the keyword has already taken the whole text, so the rest is empty and the
      // join is dropped without counting as damage.
      std::getline(in, rest);
      JoinEntry join;
      if (ParseJoinEntry(rest, join) == 0) continue;
      if (!StaysInside(join.firstPart) || !StaysInside(join.secondPart) || !StaysInside(join.target)) {
        result.damagedLine = line;
        return result;
      }
      result.list.joins.push_back(std::move(join));
      continue;
    }
    std::int16_t disk = 0;
    std::string name;
    std::int32_t size = 0;
    in >> disk >> name >> size;
    const bool emptyFileName = !name.empty() && IsSeparator(name.back());
    // The stream fails on a missing field and also on a number out of range, such as disk 40000 in
    // 16 bits.
    if (!in || !StaysInside(name) || emptyFileName) {
      result.damagedLine = line;
      return result;
    }
    in.ignore(kRestOfLine, '\n');
    // Entries with disk 0 or size 0 are dropped only here, after the checks, so a bad path on such
    // a line is still damage.
    if (disk != 0 && size != 0) result.list.files.push_back(MakeFileEntry(disk, name, size));
  }

  std::set<std::string> seen;
  for (const FileEntry& e : result.list.files) {
    // The name reported is the later file's spelling, and both files stay in the list; callers
    // have to ask Usable().
    if (!seen.insert(Upper(e.compressedName)).second) {
      result.duplicate = e.compressedName;
      break;
    }
  }
  return result;
}
