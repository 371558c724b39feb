// TIDY, the clean-up program: started by the bootstrap with the path of the
// setup program's copy and a process descriptor of that program, it waits
// until the setup program has ended, then deletes the copy, its own copy
// and the private folder that held them.
#pragma once

#include <string>
#include <string_view>

struct ModulePath {
  std::string path;        // the copy to delete
  std::string moduleName;  // the base name of its last component ("QFINST")
};

// Fills the path and the module name and answers 1 when both are usable,
// else 0. The copy must lie directly in one of the bootstrap's private
// folders ("vtxsetup" and six letters or digits) below an absolute path;
// those two components hold letters, digits and (the file name) its ".";
// the file name needs a "." that ends the module name. Any other character
// there (a blank, "_", "-") refuses the path.
int ParseModulePath(std::string_view commandLine, ModulePath& out);

// The whole run with the program's arguments; the exit code (0).
int TidyMain(int argc, const char* const* argv);
