// The install list INSTALL.DAT: file lines ("-disk name size") and join
// lines ("-J first+second=target"), read with the stream extraction rules
// (numbers in decimal, "0x" hexadecimal or leading-0 octal), and the names
// of the compressed files on the disks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One file line of the list.
struct FileEntry {
  std::int16_t disk = 0;       // the disk that holds the compressed file; never 0
  std::string directory;       // the listed name up to and with its last "\" ("" for none)
  std::string fileName;        // the listed name after its last "\"
  std::string compressedName;  // the name on the disk
  // The size the list gives, raised to the bytes written whenever more have
  // been written, and set to them when the copy completes. 64 bits, so that
  // no count of bytes written can overflow it.
  std::int64_t size = 0;
  std::int64_t bytesDone = 0;     // bytes written so far
  std::int16_t copied = 0;        // the copy ended without a short write
  std::int16_t skipped = 0;       // passed over: it may not replace an existing file
  std::int16_t keepExisting = 0;  // a ".FRM" file: installed only where none exists
};

// One join line: three paths relative to the install directory.
struct JoinEntry {
  std::string firstPart;
  std::string secondPart;
  std::string target;
};

// The name on the disk: README gives README._, A.B gives A.B_, A. gives A._,
// NOTES.TXT gives NOTES.TX_ and A.ABCD gives A.AB_D (the rule works from the
// first ".").
std::string CompressedName(std::string_view fileName);

// Splits a join text at its first "+" and the next "=" after it, white space
// ignored; 1 for a usable entry, 0 for a dropped one (no "+", or no "="
// after it). Parts may be empty.
int ParseJoinEntry(std::string_view text, JoinEntry& entry);

// Whether a path from the list stays inside the install directory: no ".."
// component, no leading separator, no drive letter, no NUL ("\" and "/" both
// separate).
bool StaysInside(std::string_view path);

struct InstallList {
  std::vector<FileEntry> files;
  std::vector<JoinEntry> joins;
};

// What reading the list gave. A list that cannot be read to its end (a
// number that cannot be read, a file line cut short, a path that leaves the
// install directory) is damaged at the line where that record began; two
// files with one compressed name (names compared without regard to case,
// as the disks are searched) are refused.
struct ListReading {
  InstallList list;       // the entries read up to the damage
  int damagedLine = 0;    // 1-based; 0 when the list was read to its end
  std::string duplicate;  // a compressed name that two files share
  bool Usable() const { return damagedLine == 0 && duplicate.empty(); }
};

ListReading ReadInstallList(std::string_view text);
