// Private profiles (INI files) with the semantics of the Windows profile
// functions: section and key names match without regard to case and may hold
// blanks, commas and colons; a line splits at its first '='; values are cut
// to the caller's buffer size; every write replaces the file atomically.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The Windows directory: $VTX_WINDIR when set, else $XDG_CONFIG_HOME/vtx,
// else ~/.config/vtx.
std::filesystem::path WindowsDirectory();

// The file a profile name stands for: a bare name ("VTX.INI") lies in the
// Windows directory and is found there without regard to case; a name with a
// folder is used as it is.
std::filesystem::path ProfilePath(std::string_view file);

// The value of key in section, or def when the file, section or key is
// missing; at most bufferSize - 1 characters, like a Windows buffer of that
// size. Surrounding blanks of the value are dropped.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::size_t bufferSize, std::string_view file);

// The leading decimal digits of the value as a 16-bit unsigned number
// ("55zz" gives 55, "zz" gives 0); def when the key is missing.
unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file);

// Writes key = value into section (creating both as needed); a null value
// removes the key. A write that changes nothing does not touch the file.
// Answers false when the file could not be written, in which case the old
// file is unchanged.
bool WritePrivateProfileString(std::string_view section, std::string_view key, const char* value,
                               std::string_view file);

// WIN.INI in the Windows directory. Its [devices] section is the installed
// printers (a [devices] section in the file is ignored): one key per
// printer, valued "<driver>,<port>".
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view def,
                             std::size_t bufferSize);
bool WriteProfileString(std::string_view section, std::string_view key, const char* value);

// The key names of a WIN.INI section in their order, as GetProfileString
// lists them for no key, held whole.
std::vector<std::string> GetProfileKeys(std::string_view section);

}  // namespace win
