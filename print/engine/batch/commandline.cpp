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
    case ' ': case '/': case '"': case '*': case '+': case ',': case ';': case '<':
    case '=': case '>': case '?': case '[': case ']': case '|':
      return false;
    default:
      return true;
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
    if (pos + 1 >= line.size()) return "Invalid switch";
    const char letter = Upper(line[pos + 1]);
    const std::string_view after = line.substr(pos + 2);
    const bool hasEquals = !after.empty() && after[0] == '=';
    const std::string_view value = hasEquals ? after.substr(1) : std::string_view();

    auto number = [&](uint16_t& field, bool alreadySet) -> std::optional<std::string> {
      if (alreadySet) return Message("Multiple ", letter, "= switches");
      if (!hasEquals) return Message("Equal sign not present in ", letter, "= switch");
      std::optional<NumberToken> token = ParseNumberToken(value);
      if (!token) return Message("Invalid value following ", letter, "= switch");
      field = token->value;
      pos += 3 + token->length;
      return std::nullopt;
    };
    auto name = [&](zString& field, std::string repeated) -> std::optional<std::string> {
      if (!field.empty()) return repeated;
      if (!hasEquals) return Message("Equal sign not present in ", letter, "= switch");
      std::optional<std::size_t> taken = ParseNameToken(value, field);
      if (!taken) return Message("Invalid value following ", letter, "= switch");
      pos += 3 + *taken;
      return std::nullopt;
    };
    auto flag = [&](int16_t& field) -> std::optional<std::string> {
      if (field) return Message("Multiple ", letter, " switches");
      field = 1;
      if (!after.empty() && after[0] != ' ') return Message("Invalid chars following ", letter, " switch");
      pos += 2;
      return std::nullopt;
    };

    std::optional<std::string> error;
    switch (letter) {
      case 'C': error = number(o.labelLimit, o.labelLimit != 0); break;
      case 'D': error = number(o.duplicates, duplicatesSeen); duplicatesSeen = true; break;
      case 'P': error = number(o.pageLimit, o.pageLimit != 0); break;
      case 'S': error = number(o.skipRecords, o.skipRecords != 0); break;
      case 'F': error = name(o.deleteFile, "Multiple /F= switches"); break;
      case 'L': error = name(o.designName, "Multiple LBXs and /L= switches"); break;
      case 'O': error = name(o.port, "Multiple /O= switches"); break;
      case 'K': error = flag(o.keepKeyboard); break;
      case 'M': error = flag(o.minimised); break;
      case 'W': error = flag(o.stayRunning); break;
      case 'I': {
        if (o.saveCounters != 2) return "Multiple /I= switches";
        if (!hasEquals) return "Equal sign not present in /I= switch";
        char answer = value.empty() ? '\0' : Upper(value[0]);
        if (answer != 'N' && answer != 'Y') return "Invalid char following /I= switch";
        if (value.size() > 1 && value[1] != ' ') return "Invalid char following /I= switch";
        o.saveCounters = answer == 'Y' ? 1 : 0;
        pos += 4;
        break;
      }
      default: return "Invalid switch";
    }
    if (error) return error;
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
