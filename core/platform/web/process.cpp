// The process in the web page: one run of one program in its own module
// instance. Code addresses are offsets in the module's binary already, the
// "executable" is the program's name, and the end of the run goes to the page.
#include "process.hpp"

#include "platform/web/page_bridge.hpp"

namespace orb::platform {

std::uintptr_t moduleBase() noexcept { return 0; }

std::string executablePath() { return web::programName(); }

void writeErrorLine(std::string_view line) noexcept { web::showNote(std::string(line)); }

void exitProcess(int code) { web::endRun(code); }

}  // namespace orb::platform
