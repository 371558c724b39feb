// Sending graphic forms to a driver: the form's bitmap is built from its
// data record, turned, stretched to the form's size with black and white
// exchanged (a set bit is a printed dot) and handed over the way the driver
// asks for: as a bitmap handle to draw, as bitmap rows, or as PCX data in
// chunks of 128 bytes. Also the recall and the delete of a graphic stored
// in the printer.
#pragma once

#include <array>
#include <cstdint>

#include "print/engine/records/graphic_records.h"
#include "protocol/protocol.h"

class sPrinterDriver;

// The argument record of the graphic requests, built from a form and an
// optional placement, with the name buffer the record points at: the form's
// record id in lower-case hexadecimal.
class GraphicRequestArgs {
 public:
  GraphicRequestArgs(const GraphicFormRecord& form, const GraphicPlaceRecord* place);
  GraphicRequestArgs(const GraphicRequestArgs&) = delete;
  GraphicRequestArgs& operator=(const GraphicRequestArgs&) = delete;

  GraphicRequest& Request() { return request_; }
  const char* Name() const { return name_.data(); }

 private:
  std::array<char, 16> name_{};
  GraphicRequest request_;
};

// The largest PCX chunk of one DRV_GRAPHIC_STORE_ROW.
inline constexpr std::uint16_t kPcxChunk = 128;

// Downloads a form (at the placement's position, or at (0, 0) without one).
// Answers 1, also when the driver takes no graphics; 0 when the graphic
// could not be sent: its data record is missing or does not hold its bits,
// or its PCX stream would be longer than the request's 16-bit length.
int DownloadGraphic(sPrinterDriver& driver, const GraphicPlaceRecord* place, const GraphicFormRecord& form);
// A placement of a stored graphic: the recall, or the whole download again
// where the printer asks for that (recall mode 3). Answers 1.
int SendGraphicRecall(sPrinterDriver& driver, const GraphicPlaceRecord& place);
// Deletes a graphic stored in the printer (rows downloads only). Answers 1.
int DeleteStoredGraphic(sPrinterDriver& driver, const GraphicPlaceRecord* place, const GraphicFormRecord& form);
