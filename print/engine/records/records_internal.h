// Helpers shared by the record builders of this folder.
#pragma once

#include <cstdint>

#include "print/engine/records/pagerecords.h"

namespace records_internal {

// A label point or rectangle (thousandths of an inch) in dots.
ShortPoint ToDots(const RecordJob& job, ShortPoint p);
ShortRect RectToDots(const RecordJob& job, ShortRect r);
// A line width in dots: the mean of its two scaled axes.
std::int32_t Thickness(const RecordJob& job, std::int16_t lineWidth);
// The job driver's answer; 0 without a driver.
std::int16_t Query(const RecordJob& job, std::uint16_t number);
// Font sizes into dots when the driver answers CAP_SCALED_TEXT.
void ScaleFontToDots(const RecordJob& job, FontSpec& font);
LineRecord& AddLine(const RecordJob& job, PageRecordList& list, ShortPoint a, ShortPoint b, std::int32_t thickness,
                    std::uint16_t colour, std::uint16_t shade);

}  // namespace records_internal
