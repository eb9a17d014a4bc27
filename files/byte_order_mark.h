// UTF-8 text from another tool begins with a byte order mark; loaded as a worksheet it would be
// taken as Shift-JIS and show as mojibake, and a save would mangle it. The command line and the
// worksheet load (the file selector, the menu) refuse it alike, naming the way to bring it in.
#pragma once

#include <string>
#include <string_view>

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Whether the host file begins with a UTF-8 byte order mark.
bool begins_with_byte_order_mark(const std::string &host_path);

// Why such a file is not loaded, in one message line's width for an 8.3 name.
std::string byte_order_mark_refusal(std::string_view name);
