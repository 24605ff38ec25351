#include "run_time_error.hpp"

#include <cstdio>
#include <cstdlib>

#include "process.hpp"

namespace orb {
namespace {

[[noreturn]] void writeMessageAndExit(int code, CodePlace place) {
    const std::string message = runTimeErrorMessage(code, place) + "\n";
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::exit(code);
}

void defaultHandler(int code, CodePlace place) { writeMessageAndExit(code, place); }

RunTimeErrorHandler currentHandler = defaultHandler;

}  // namespace

CodePlace codePlaceOf(const void* returnAddress) noexcept {
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(returnAddress) - platform::moduleBase();
    return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}

std::string runTimeErrorMessage(int code, CodePlace place) {
    // Written out by hand: the C library's formatted output would be most of
    // the code of the web page's module.
    auto appendHex4 = [](std::string& text, std::uint16_t value) {
        for (int shift = 12; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(value >> shift) & 0xF];
    };
    std::string text = "Runtime error " + std::to_string(code) + " at ";
    appendHex4(text, place.high);
    text += ':';
    appendHex4(text, place.low);
    text += '.';
    return text;
}

RunTimeErrorHandler setRunTimeErrorHandler(RunTimeErrorHandler handler) noexcept {
    const RunTimeErrorHandler previous = currentHandler;
    currentHandler = handler != nullptr ? handler : defaultHandler;
    return previous;
}

void stopWithRunTimeError(int code, const void* returnAddress) {
    const CodePlace place = codePlaceOf(returnAddress);
    currentHandler(code, place);
    writeMessageAndExit(code, place);
}

}  // namespace orb
