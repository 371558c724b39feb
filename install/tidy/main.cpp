// TIDY: deletes the setup program's copy once the setup program has ended.
#include "install/tidy/tidy.h"

int main(int argc, char** argv) { return TidyMain(argc, argv); }
