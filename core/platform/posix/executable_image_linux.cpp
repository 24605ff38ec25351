// The running executable on Linux: its ELF image in memory and its path. The
// one part of the POSIX back end that is not POSIX: another system adds its
// own executable_image_<system>.cpp (on macOS, executable_image_darwin.cpp
// with _mh_execute_header and _NSGetExecutablePath).
#include <unistd.h>

#include "process.hpp"

// The linker defines this symbol at the first byte of the loaded executable
// (its ELF header), so an address minus it does not change with the load address.
extern "C" const char __ehdr_start;

namespace orb::platform {

std::uintptr_t moduleBase() noexcept { return reinterpret_cast<std::uintptr_t>(&__ehdr_start); }

std::string executablePath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0) return "console";
    return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace orb::platform
