// The process on Windows: the image base of the executable, its path, the
// standard error line and the exit.
#include "process.hpp"

#include <windows.h>

#include <cstdlib>

#include "platform/win32/wide_text.hpp"

// The linker places this symbol at the start of the loaded PE image.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace orb::platform {

std::uintptr_t moduleBase() noexcept { return reinterpret_cast<std::uintptr_t>(&__ImageBase); }

std::string executablePath() { return win32::utf8OfWide(win32::executablePathWide()); }

void writeErrorLine(std::string_view line) noexcept {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;  // a window program started with none
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    WriteFile(error, "\n", 1, &written, nullptr);
}

void exitProcess(int code) { std::exit(code); }

}  // namespace orb::platform
