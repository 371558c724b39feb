#include "print/engine/batch/commandline.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths/paths.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A token ends well at a blank, a '/' or the end of the text.
bool EndsToken(std::string_view text, std::size_t i) { return i >= text.size() || text[i] == ' ' || text[i] == '/'; }

// Every character a DOS file name (with its drive and folders) may hold.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127) return false;
  switch (c) {
    case ' ':
    case '/':
    case '"':
    case '*':
    case '+':
    case ',':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case ']':
    case '|': return false;
    default: return true;
  }
}

std::string Message(std::string_view before, char letter, std::string_view after) {
  return std::string(before) + '/' + letter + std::string(after);
}

// Whether an argument is made of switches: each '/' followed by one letter
// and an optional "=value" running to the next '/'.
bool IsSwitchShaped(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  std::size_t i = 0;
  while (i < arg.size()) {
    if (arg[i] != '/' || i + 1 >= arg.size() || !IsLetter(arg[i + 1])) return false;
    char letter = Upper(arg[i + 1]);
    i += 2;
    if (i < arg.size() && arg[i] == '=') {
      // A design or delete-file name runs to the end of the argument.
      if (letter == 'L' || letter == 'F') return true;
      i = arg.find('/', i);
      if (i == std::string_view::npos) return true;
    } else if (i < arg.size() && arg[i] != '/') {
      return false;
    }
  }
  return true;
}

// A name with characters the line would take apart goes in double quotes,
// a quote inside it doubled. An empty argument names nothing.
std::string Quoted(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), IsNameChar)) return std::string(name);
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// An argument is one name, whatever characters it holds.
std::string AsDosPath(std::string_view path) {
  if (path.find('/') == std::string_view::npos) return Quoted(path);
  std::string dos = win::DosPath(std::filesystem::path(path));
  return Quoted(dos.empty() ? path : std::string_view(dos));
}

std::string ConvertArgument(std::string_view arg) {
  if (!IsSwitchShaped(arg)) return AsDosPath(arg);
  std::string out;
  std::size_t i = 0;
  while (i < arg.size()) {
    char letter = Upper(arg[i + 1]);
    if ((letter == 'L' || letter == 'F') && i + 2 < arg.size() && arg[i + 2] == '=') {
      out += std::string(arg.substr(i, 3)) + AsDosPath(arg.substr(i + 3));
      break;
    }
    std::size_t next = arg.find('/', i + 1);
    out += std::string(arg.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
    if (next == std::string_view::npos) break;
    i = next;
  }
  return out;
}

}  // namespace

std::optional<NumberToken> ParseNumberToken(std::string_view text) {
  if (text.empty() || !IsDigit(text[0])) return std::nullopt;
  uint32_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    // A count that does not fit 16 bits is refused rather than wrapped.
    if (value > 0xFFFF) return std::nullopt;
  }
  if (!EndsToken(text, i)) return std::nullopt;
  return NumberToken{static_cast<uint16_t>(value), i};
}

std::optional<std::size_t> ParseNameToken(std::string_view text, zString& name) {
  name = zString();
  if (!text.empty() && text[0] == '"') {
    // A quoted name holds any character; "" stands for one quote.
    std::string quoted;
    std::size_t i = 1;
    for (;;) {
      if (i >= text.size()) return std::nullopt;  // never closed
      if (text[i] == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          quoted += '"';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      quoted += text[i++];
    }
    if (quoted.empty() || !EndsToken(text, i)) return std::nullopt;
    name = zString(quoted);
    return i;
  }
  std::size_t i = 0;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  if (i == 0 || !EndsToken(text, i)) return std::nullopt;
  name = zString(text.substr(0, i));
  return i;
}

namespace {

// One switch of the command line at pos: its letter and the text after it;
// each kind of value moves pos past the switch and what it took.
struct Switch {
  char letter;
  std::string_view after;
  bool hasEquals;
  std::string_view value;
  std::size_t& pos;

  std::optional<std::string> Number(uint16_t& field, bool alreadySet) {
    if (alreadySet) return Message("Multiple ", letter, "= switches");
    if (!hasEquals) return Message("Equal sign not present in ", letter, "= switch");
    std::optional<NumberToken> token = ParseNumberToken(value);
    if (!token) return Message("Invalid value following ", letter, "= switch");
    field = token->value;
    pos += 3 + token->length;
    return std::nullopt;
  }
  std::optional<std::string> Name(zString& field, const char* repeated) {
    if (!field.empty()) return repeated;
    if (!hasEquals) return Message("Equal sign not present in ", letter, "= switch");
    std::optional<std::size_t> taken = ParseNameToken(value, field);
    if (!taken) return Message("Invalid value following ", letter, "= switch");
    pos += 3 + *taken;
    return std::nullopt;
  }
  std::optional<std::string> Flag(int16_t& field) {
    if (field) return Message("Multiple ", letter, " switches");
    field = 1;
    if (!after.empty() && after[0] != ' ') return Message("Invalid chars following ", letter, " switch");
    pos += 2;
    return std::nullopt;
  }
  // /I=Y or /I=N.
  std::optional<std::string> Answer(int16_t& field) {
    if (field != 2) return "Multiple /I= switches";
    if (!hasEquals) return "Equal sign not present in /I= switch";
    const char answer = value.empty() ? '\0' : Upper(value[0]);
    if (answer != 'N' && answer != 'Y') return "Invalid char following /I= switch";
    if (value.size() > 1 && value[1] != ' ') return "Invalid char following /I= switch";
    field = answer == 'Y' ? 1 : 0;
    pos += 4;
    return std::nullopt;
  }
};

std::optional<std::string> ParseSwitch(CommandLineOptions& o, std::string_view line, std::size_t& pos,
                                       bool& duplicatesSeen) {
  if (pos + 1 >= line.size()) return "Invalid switch";
  const std::string_view after = line.substr(pos + 2);
  const bool hasEquals = !after.empty() && after[0] == '=';
  Switch s{Upper(line[pos + 1]), after, hasEquals, hasEquals ? after.substr(1) : std::string_view(), pos};
  switch (s.letter) {
    case 'C': return s.Number(o.labelLimit, o.labelLimit != 0);
    case 'D': {
      std::optional<std::string> error = s.Number(o.duplicates, duplicatesSeen);
      duplicatesSeen = true;
      return error;
    }
    case 'P': return s.Number(o.pageLimit, o.pageLimit != 0);
    case 'S': return s.Number(o.skipRecords, o.skipRecords != 0);
    case 'F': return s.Name(o.deleteFile, "Multiple /F= switches");
    case 'L': return s.Name(o.designName, "Multiple LBXs and /L= switches");
    case 'O': return s.Name(o.port, "Multiple /O= switches");
    case 'K': return s.Flag(o.keepKeyboard);
    case 'M': return s.Flag(o.minimised);
    case 'W': return s.Flag(o.stayRunning);
    case 'I': return s.Answer(o.saveCounters);
    default: return "Invalid switch";
  }
}

}  // namespace

std::optional<std::string> ParseCommandLine(CommandLineOptions& o, std::string_view line) {
  bool duplicatesSeen = false;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == ' ') {
      ++pos;
      continue;
    }
    if (line[pos] != '/') {
      if (!o.designName.empty()) return "Multiple LBXs and /L= switches";
      std::optional<std::size_t> taken = ParseNameToken(line.substr(pos), o.designName);
      if (!taken) return "Invalid value for LBX name";
      pos += *taken;
      continue;
    }
    if (std::optional<std::string> error = ParseSwitch(o, line, pos, duplicatesSeen)) return error;
  }
  if (o.designName.empty()) return "lbx name /L= switch required";
  // ".lbx" goes on when the last part of the path has no extension.
  std::string_view design = o.designName.view();
  std::size_t lastPart = design.find_last_of("\\:");
  std::string_view file = lastPart == std::string_view::npos ? design : design.substr(lastPart + 1);
  if (file.find('.') == std::string_view::npos) o.designName += ".lbx";
  return std::nullopt;
}

std::string CommandLineFromArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += ConvertArgument(argv[i]);
  }
  return line;
}
