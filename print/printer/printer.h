// The printer as the design model and the bar-code renderer see it: what
// images, documents and bar codes ask of the printer they are laid out for.
// The engine's driver objects implement it; the engine binds them to
// documents through a resolver.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "kit/string/zstring.h"
#include "print/transform/transform.h"
#include "protocol/protocol.h"

class Printer {
 public:
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Counted references (Ref<Printer>); null is ignored. The last release
  // ends the printer.
  static void AddRef(Printer* printer) {
    if (printer) printer->AddUse();
  }
  static void Release(Printer* printer) {
    if (printer) printer->DropUse();
  }
  // Nonzero when the printer exists and its driver loaded; a printer that
  // is not valid answers 0 to every request.
  static int16_t IsValid(const Printer* printer) { return printer ? printer->Validity() : 0; }

  // Thousandths of an inch to the printer's dots.
  virtual const ::Transform& Transform() const = 0;

  // One request of the driver protocol, and a query (a request without an
  // argument record, its answer read as 16 bits).
  virtual int32_t Request(uint16_t number, void* args = nullptr, void* second = nullptr) = 0;
  int16_t Query(uint16_t number) { return static_cast<int16_t>(Request(number)); }

  virtual int32_t GetGeometry(PageGeometry& geometry) = 0;
  virtual int32_t FitPage(PageGeometry& geometry) = 0;
  virtual int32_t FitFont(FontSpec& font) = 0;
  virtual int32_t FitBarcode(BarcodeSpec& desc) = 0;
  virtual int16_t MeasureText(const char* text, const FontSpec& font) = 0;

  // The printer's fonts and bar codes in its order; each Begin is matched
  // by an End.
  virtual const std::vector<FontSpec>& BeginFontList() = 0;
  virtual void EndFontList() = 0;
  virtual const std::vector<BarcodeSpec>& BeginBarcodeList() = 0;
  virtual void EndBarcodeList() = 0;
  // The bar-code list's entry for a symbology, when the printer lists it.
  virtual std::optional<BarcodeSpec> ListedBarcode(int16_t symbology) = 0;

 protected:
  Printer() = default;
  ~Printer() = default;

  virtual void AddUse() = 0;
  virtual void DropUse() = 0;
  virtual int16_t Validity() const = 0;
};

// Finds the printer configured under a name and a port, and may rewrite the
// port to the one it is configured on. It adds no reference; null binds no
// printer. An empty resolver binds none either.
using PrinterResolver = std::function<Printer*(const zString& name, zString& port)>;

// The resolver of a reader that needs no printer.
inline Printer* BindNoPrinter(const zString&, zString&) { return nullptr; }
