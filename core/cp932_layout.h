// The layout of the CP932 tables that the build tool writes and core/cp932.cpp reads: one row of
// the decoding table per lead byte (81h-9Fh, then E0h-FCh), one column per trail byte 40h-FCh.
#pragma once

#include <cstddef>

namespace cp932_layout {

constexpr unsigned FIRST_TRAIL = 0x40;
constexpr unsigned LAST_TRAIL = 0xFC;
constexpr size_t LEAD_BYTES = 60;
constexpr size_t TRAIL_BYTES = LAST_TRAIL - FIRST_TRAIL + 1;

constexpr bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// The row of a lead byte.
constexpr size_t lead_index(unsigned lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

} // namespace cp932_layout
