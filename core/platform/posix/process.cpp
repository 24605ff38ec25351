// The process on a POSIX system: standard error and exit. Where the
// executable's image is and what its path is differs by system:
// executable_image_<system>.cpp.
#include "process.hpp"

#include <unistd.h>

#include <cstdlib>

#include "platform/posix/descriptors.hpp"
#include "platform/posix/terminal_output.hpp"

namespace orb::platform {

void writeErrorLine(std::string_view line) noexcept {
    std::string text(posix::closingNoteLead());
    text += line;
    text += '\n';
    posix::writeAll(STDERR_FILENO, text);
}

void exitProcess(int code) { std::exit(code); }

}  // namespace orb::platform
