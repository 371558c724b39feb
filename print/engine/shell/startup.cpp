/*
 * Runs three set-up steps one after another for their side effects alone.
 */
#include "print/engine/shell/startup.h"

#include "print/design/stream/storableclasses.h"
#include "print/engine/host/driver.h"
#include "print/settings/settings.h"

void InitializeProgram() {
  NoDataText();
  RegisterStorableClasses();
  DriverList();
}
