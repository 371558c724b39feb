// INSTALL: the installation bootstrap on the first disk.
#include "install/bootstrap/bootstrap.h"

int main() { return BootstrapMain(); }
