// Exports for the library loading tests: one upper-case, one lower-case and
// one mixed-case name.
extern "C" {

__attribute__((visibility("default"))) int DISPATCH(int request) { return request + 1000; }

__attribute__((visibility("default"))) int lowercase_only() { return 7; }

__attribute__((visibility("default"))) int MixedCase() { return 9; }
}
