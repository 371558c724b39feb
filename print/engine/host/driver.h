// The print program's side of the driver libraries: one sPrinterDriver per
// (printer name, port) in use, in one program-wide list; loading a driver
// library for a configured printer; the font and bar-code lists of a driver;
// and the typed wrappers through which the program sends requests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/string/zstring.h"
#include "platform/library/library.h"
#include "print/printer/printer.h"
#include "print/transform/transform.h"
#include "protocol/protocol.h"

struct PrinterEntry;
class OutputPort;

class sPrinterDriver final : public Printer {
 public:
  ~sPrinterDriver();

  const ::Transform& Transform() const override { return transform_; }
  const zString& PrinterName() const { return printerName_; }
  const zString& Port() const { return port_; }
  int16_t RefCount() const { return refCount_; }

  // One request; 0 without a call when the driver is not valid.
  int32_t Request(uint16_t number, void* args = nullptr, void* second = nullptr) override;

  int16_t MeasureText(const char* text, const FontSpec& font) override;
  int32_t FitFont(FontSpec& font) override;
  int32_t FitBarcode(BarcodeSpec& desc) override;
  int16_t FitModuleWidth(BarcodeSpec desc, int16_t barClass, int16_t nominal);
  int32_t GetGeometry(PageGeometry& geometry) override;
  int32_t FitPage(PageGeometry& geometry) override;
  // Shapes and bar codes carry their image's variable word (kConstantImage,
  // kVariableImage or an increment code).
  int32_t DrawShape(uint16_t number, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness, uint16_t colour,
                    uint16_t shade, uint16_t variation);
  int32_t DrawText(const char* text, const FontSpec& font, int32_t x, int32_t y, uint16_t rotation, uint16_t colour,
                   uint16_t shade, uint16_t variation);
  int32_t DrawBarcode(const char* data, const BarcodeSpec& desc, int32_t x, int32_t y, uint16_t rotation,
                      uint16_t colour, uint8_t encoderChar, uint16_t variation);
  int16_t RequestWithCallback(uint16_t number, void* context, RequestHandler callback, int32_t first, int32_t second);
  int32_t RequestWithText(uint16_t number, const char* text);
  int32_t EditOptions();

  // The driver's fonts and bar codes in the driver's order; the bar-code
  // list is completed with the entries the host draws itself. Each Begin is
  // matched by an End.
  const std::vector<FontSpec>& BeginFontList() override;
  void EndFontList() override;
  const std::vector<BarcodeSpec>& BeginBarcodeList() override;
  void EndBarcodeList() override;
  std::optional<BarcodeSpec> ListedBarcode(int16_t symbology) override;

  // The output of a job (opened and closed by the print job).
  OutputPort* Output() const { return output_.get(); }
  void SetOutput(std::unique_ptr<OutputPort> output);
  // The file the user chose for a job on "FILE:" of a driver that keeps its
  // own port (empty: none); the driver asks for it (HOST_OUTPUT_FILE).
  const std::string& OutputPath() const { return outputPath_; }
  void SetOutputPath(std::string path) { outputPath_ = std::move(path); }
  // The first output error of the current job (0 none): shown to the user
  // once, then the job stops.
  int OutputError() const { return outputError_; }
  void SetOutputError(int error) {
    if (!outputError_) outputError_ = error;
  }
  void ClearOutputError() { outputError_ = 0; }

  // Whether a DRV_GRAPHIC_DELETE this object sent with args is still on its
  // way: number 47 reaching the host callback is then that request passed on,
  // not HOST_PUT_OPTION (the two share the number).
  bool IsGraphicDeleteInFlight(const void* args) const;

  // The driver's state block (tests look into it).
  std::span<std::uint8_t> StateBlock() { return state_; }

 private:
  friend sPrinterDriver* FindOrLoadDriver(const zString& name, zString& port);
  sPrinterDriver() = default;
  // The count of references; the last release unloads the driver
  // (DRV_CLOSE) and deletes it.
  void AddUse() override { ++refCount_; }
  void DropUse() override;
  int16_t Validity() const override { return valid_; }
  void Load(const zString& name, zString port);
  void Unload();
  void CompleteBarcodeList();
  void AddBarcodeEntry(int16_t symbology, const BarcodeSpec* source);

  int16_t refCount_ = 0;
  std::unique_ptr<OutputPort> output_;
  std::string outputPath_;
  int outputError_ = 0;
  win::Library library_;
  RequestHandler dispatch_ = nullptr;
  std::vector<std::uint8_t> state_;
  int16_t valid_ = 0;
  ::Transform transform_;
  zString printerName_;
  zString port_;
  int16_t fontListUses_ = 0;
  std::vector<FontSpec> fontList_;
  int16_t barcodeListUses_ = 0;
  std::vector<BarcodeSpec> barcodeList_;
  std::vector<const void*> graphicDeletes_;  // argument records of deletes in flight
};

// The first driver of the program-wide list for (name, port), or a new one,
// loaded (valid or not). port may be rewritten to the port the printer is
// configured on. No reference is added.
sPrinterDriver* FindOrLoadDriver(const zString& name, zString& port);

// The driver object behind a printer that FindOrLoadDriver bound (a
// document's own printer, for one); null for any other printer.
sPrinterDriver* AsDriver(Printer* printer);

// Looks the printer up among the configured printers: 1 with driverFile and
// port set, 0 when the name is not configured.
int ResolveNameChain(const zString& name, zString& driverFile, zString& port,
                     const std::vector<const PrinterEntry*>& printers);

// Every driver object not yet destroyed, in creation order.
const std::vector<sPrinterDriver*>& DriverList();
