// Fuzzes the number words and writeReal's text. The first byte is a field
// width (-128 to 127), the rest is a word of any bytes. Any word gives a value
// or nothing, never a run-time error; what reads is written, and the text must
// have its length and read back to a value that writes the same text again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "real.hpp"
#include "real_text.hpp"
#include "run_time_error.hpp"

namespace {

[[noreturn]] void abortOnRunTimeError(int code, orb::CodePlace place) {
    std::fprintf(stderr, "%s\n", orb::runTimeErrorMessage(code, place).c_str());
    std::abort();
}

[[noreturn]] void fail(const char* what, std::string_view word, const std::string& text) {
    std::fprintf(stderr, "%s: word \"%.*s\", text \"%s\"\n", what, int(word.size()), word.data(), text.c_str());
    std::abort();
}

// A written text as the readers see it: the word after the leading blanks.
std::string_view wordOf(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string_view{} : std::string_view(text).substr(start);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orb::setRunTimeErrorHandler(abortOnRunTimeError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int width = static_cast<std::int8_t>(data[0]);
    const std::string_view word(reinterpret_cast<const char*>(data + 1), size - 1);

    if (const std::optional<std::int16_t> integer = orb::readIntegerWord(word)) {
        const std::string decimal = std::to_string(*integer);
        if (orb::readIntegerWord(decimal) != integer) fail("integer does not read back", word, decimal);
    }

    const std::optional<orb::Real> value = orb::readRealWord(word);
    if (!value) return 0;
    const std::string text = orb::realText(*value, width);
    const int digits = std::clamp(width - 6, 2, 11);
    if (text.size() != std::size_t(std::max(width, digits + 6))) fail("text of the wrong length", word, text);
    if (!orb::readRealWord(wordOf(text))) fail("text does not read back", word, text);

    const std::string full = orb::realText(*value, 17);
    const std::optional<orb::Real> back = orb::readRealWord(wordOf(full));
    if (!back) fail("text does not read back", word, full);
    if (orb::realText(*back, 17) != full) fail("the value read back writes another text", word, full);
    return 0;
}
