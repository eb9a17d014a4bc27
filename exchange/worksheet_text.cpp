// The texts that the worksheet file (in the format the imports write) does not bring back.
#include "exchange/worksheet_text.h"

#include "core/messages.h"
#include "core/sjis.h"
#include "dos/dos.h"

// Tests a text for what the worksheet format cannot carry and returns the translated reason for
// the first problem found, so a text with both a line break and a comma reports only the line
// break.
std::string unkept_reason(std::string_view sjis_text, std::string_view comma_hint) {
  if (sjis_text.find('\n') != std::string_view::npos)
    return tr("a line break, which a cell cannot hold");
  if (sjis::find_bytes(sjis_text, ",") != std::string_view::npos)
    return tr("a comma in a text, which the worksheet file would take as the end of the cell") +
           std::string(comma_hint);
  if (sjis::find_bytes(sjis_text, "※列幅"_sj) != std::string_view::npos)
    return tr("※列幅, which marks the widths line of a worksheet file");
  // The emptiness test comes first because back() needs at least one character.
  if (!sjis_text.empty() && is_line_end_byte(sjis_text.back()))
    return tr("a control character at the end (CR, NUL or 1Ah), which the worksheet file drops");
  return "";
}
