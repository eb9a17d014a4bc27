// How the terminal draws the East Asian ambiguous-width characters (○ ※ α │ and the rest): one
// column, as most terminals do, or two, as terminals set for CJK do. Found out at start-up by
// drawing one at the home of the screen and asking where the cursor went.
#pragma once

#include <optional>
#include <string>

namespace ambiguous_width {

// The question: the cursor home, ※, a cursor position request.
extern const char QUESTION[];
// Blanks where the question drew, in either width.
extern const char ERASE[];

// Takes the answer (ESC [ line ; column R) out of what the terminal sent, and with it a start of
// one left unfinished at the end; the rest is what was typed. True when the character took two
// columns, none when no whole answer is there.
std::optional<bool> take_answer(std::string &input);

// Asks the terminal through the two descriptors and waits at most limit_ms for the answer; what
// was typed meanwhile is left in typed. None when it did not answer in time.
std::optional<bool> ask(int input, int output, int limit_ms, std::string &typed);

} // namespace ambiguous_width
