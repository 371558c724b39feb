// DOS paths and the program's folders. Paths from designs, settings and the
// command line are DOS paths ("C:\LABELS\SHIP.DBF"); LinuxPath maps them to
// files here: backslashes become slashes, a drive letter becomes the folder
// that dosdevices/<letter>: in the Windows directory links to (else "/"), and
// each component is found without regard to case when the exact name does
// not exist. Relative paths stay relative to the working folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace win {

// The drive letter and the dosdevices entry match without regard to case; a
// dosdevices entry that is a plain folder stands for itself. "C:NAME" is read
// from the drive's root (no current folder per drive), "\NAME" from "/".
// Once a component is not found, it and the rest are kept as written. A
// trailing separator is kept. In a path with a drive or a root, "." and ".."
// are resolved by name and ".." never climbs above the drive's folder
// ("C:\..\X" is "C:\X", as on Windows); a relative path keeps them. The
// path ends at a NUL, as the C string it stands for.
std::filesystem::path LinuxPath(std::string_view dosPath);

// The DOS path that maps back to a Linux path: an absolute path lies on drive
// Z: (or on the drive whose dosdevices link holds it), a relative one keeps
// its place with backslashes. Among several drives that hold the path the
// one whose folder lies deepest wins, then the first letter. Empty when no
// drive holds the path (dosdevices/z: links elsewhere and no other does).
std::string DosPath(const std::filesystem::path& linuxPath);

// The program file as a DOS path (the stand-in for GetModuleFileName).
std::string GetModuleFileName();
// The program file as a Linux path: the running executable, unless a test
// has set another.
std::filesystem::path ProgramFile();
void SetProgramFile(const std::filesystem::path& file);  // tests; empty restores

}  // namespace win
