#include "platform/web/page_bridge.hpp"

#include <emscripten.h>

// The host's members are named in quotes so that a minifier keeps them. The
// bytes written are copied out of the module's memory: the terminal parses
// them later, when that memory may hold something else.
EM_JS(void, orb_page_write, (const unsigned char* bytes, int length), {
    Module["orbHost"]["write"](HEAPU8.slice(bytes, bytes + length));
});
EM_JS(int, orb_page_next_input, (), { return Module["orbHost"]["nextInput"](); });
EM_ASYNC_JS(void, orb_page_wait_for_input, (), { await Module["orbHost"]["inputArrived"](); });
EM_JS(void, orb_page_ring_bell, (), { Module["orbHost"]["bell"](); });
EM_JS(void, orb_page_set_title, (const char* title), { Module["orbHost"]["setTitle"](UTF8ToString(title)); });
EM_JS(int, orb_page_program_name, (char* buffer, int size), {
    return stringToUTF8(Module["orbHost"]["programName"], buffer, size);
});
EM_JS(void, orb_page_show_note, (const char* note), { Module["orbHost"]["note"](UTF8ToString(note)); });
EM_JS(void, orb_page_add_to_transcript, (const char* text, int length, int answer), {
    Module["orbHost"]["transcript"](UTF8ToString(text, length), answer ? "answer" : "output");
});
EM_JS(void, orb_page_show_error_message, (const char* message), {
    Module["orbHost"]["errorBox"](UTF8ToString(message));
});
EM_JS(void, orb_page_tell_reading, (int reading), { Module["orbHost"]["reading"](reading ? "key" : "line"); });
// The exception takes the module's stack down to the page's call of the
// program, which knows from the host that the run has ended.
EM_JS(void, orb_page_end_run, (int code), {
    Module["orbHost"]["exit"](code);
    throw "unwind";
});

namespace orb::web {

void writeToTerminal(std::string_view bytes) {
    if (bytes.empty()) return;
    orb_page_write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

int nextInput() { return orb_page_next_input(); }

void waitForInput() { orb_page_wait_for_input(); }

void ringBell() { orb_page_ring_bell(); }

void setTitle(const std::string& title) { orb_page_set_title(title.c_str()); }

std::string programName() {
    char name[64];
    const int length = orb_page_program_name(name, static_cast<int>(sizeof name));
    return std::string(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

void showNote(const std::string& note) { orb_page_show_note(note.c_str()); }

void addToTranscript(std::string_view utf8, TranscriptPiece piece) {
    if (utf8.empty()) return;
    orb_page_add_to_transcript(utf8.data(), static_cast<int>(utf8.size()), static_cast<int>(piece));
}

void showErrorMessage(const std::string& message) { orb_page_show_error_message(message.c_str()); }

void tellReading(Reading reading) { orb_page_tell_reading(static_cast<int>(reading)); }

void endRun(int code) {
    orb_page_end_run(code);
    __builtin_trap();  // the call above does not come back
}

}  // namespace orb::web
