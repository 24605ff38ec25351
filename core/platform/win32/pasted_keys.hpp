// Pasted text as the keys a user would type for it, so that a paste goes
// through the same key path as typing: each line end (CR LF, CR or LF) is one
// Enter, a character without a Windows-1252 code is "?", a Tab is a Tab.
// Other control characters are dropped: a clipboard holds text, not editing
// keys, and a pasted Ctrl+C must not break the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orb::window {

// More than any dialogue needs (each answer line holds at most 126
// characters): the keys of a larger clipboard are dropped past this many,
// rather than held in memory while the program reads them one by one.
constexpr std::size_t maximumPastedKeys = 65536;

// The Windows-1252 codes of the keys, in order.
std::string keysOfPastedText(std::u16string_view text);

}  // namespace orb::window
