#include "virtual_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"

namespace orb::testing {
namespace {

using Clock = std::chrono::steady_clock;

// é on the key between left Shift and Z, which a US keymap leaves to "<>":
// wine gives a scan code only to keys of the main block, and types nothing
// for a key without one.
constexpr const char* frenchLetterKeys[] = {"keycode 94 = eacute Eacute"};

pid_t spawn(const std::vector<std::string>& argv, int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            if (fd != keepFd) ::dup2(null, fd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

Display* dpy(void* display) { return static_cast<Display*>(display); }

std::vector<Window> managedWindows(Display* display) {
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
        XFree(data);
    }
    return windows;
}

// xdotool reads the text it types in the locale's encoding: without a UTF-8
// locale (CI may start with none) "é" would be typed as two other keys.
bool xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"env", "LC_ALL=C.UTF-8", "xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv) == 0;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    // Xvfb picks a free display and writes its number on the descriptor.
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", "-noreset"},
                    ready[1]);
    ::close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (::poll(&wait, 1, 10000) > 0) {
        char c;
        if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(ready[0]);
    if (number.empty()) return;
    const std::string name = ":" + number;
    ::setenv("DISPLAY", name.c_str(), 1);
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return;
    // A window may go at any moment (wine's own, a program that ended): an
    // error about it is no reason to end the tests.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (const char* mapping : frenchLetterKeys) runCommand({"xmodmap", "-e", mapping});

    windowManager_ = spawn({"openbox", "--sm-disable"});
    // openbox is up once it names itself on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline;) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &count, &after, &data) == Success &&
                           count == 1;
        if (data != nullptr) XFree(data);
        if (found) {
            display_ = display;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
}

VirtualDisplay::~VirtualDisplay() {
    if (display_ != nullptr) XCloseDisplay(dpy(display_));
    stop(windowManager_);
    stop(server_);
}

std::string VirtualDisplay::titleOf(unsigned long window) const {
    Display* display = dpy(display_);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

std::optional<unsigned long> VirtualDisplay::waitForWindow(const std::string& title, int timeoutMs) const {
    for (auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < deadline;) {
        std::optional<unsigned long> newest;  // the list runs from the oldest window mapped
        for (const Window window : managedWindows(dpy(display_)))
            if (titleOf(window) == title) newest = window;
        if (newest) return newest;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::optional<unsigned long> VirtualDisplay::waitForWindowTitled(const std::string& part, int timeoutMs) const {
    for (auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < deadline;) {
        std::optional<unsigned long> newest;
        for (const Window window : managedWindows(dpy(display_)))
            if (titleOf(window).find(part) != std::string::npos) newest = window;
        if (newest) return newest;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

bool VirtualDisplay::waitUntilGone(unsigned long window, int timeoutMs) const {
    for (auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < deadline;) {
        bool present = false;
        for (const Window w : managedWindows(dpy(display_))) present = present || w == window;
        if (!present) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool VirtualDisplay::focus(unsigned long window) const {
    return xdotool({"windowactivate", "--sync", std::to_string(window)}) &&
           xdotool({"windowfocus", "--sync", std::to_string(window)});
}

bool VirtualDisplay::type(const std::string& text) const { return xdotool({"type", "--delay", "15", text}); }

bool VirtualDisplay::key(const std::string& keys) const { return xdotool({"key", keys}); }

bool VirtualDisplay::resize(unsigned long window, int width, int height) const {
    return xdotool({"windowsize", "--sync", std::to_string(window), std::to_string(width), std::to_string(height)});
}

bool VirtualDisplay::wheelDown(unsigned long window) const {
    return xdotool({"mousemove", "--window", std::to_string(window), "40", "40", "click", "5"});
}

void VirtualDisplay::requestClose(unsigned long window) const {
    Display* display = dpy(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::optional<std::string> VirtualDisplay::clipboardText() const {
    // xclip waits for the owner's answer without a limit, and wine's owner
    // has been seen never to answer one request in a long suite: a read that
    // takes seconds is a failed read, which the callers' polling repeats.
    std::string text;
    if (runCommand({"timeout", "-k", "1", "3", "xclip", "-o", "-selection", "clipboard"}, &text) != 0)
        return std::nullopt;
    return text;
}

void VirtualDisplay::setClipboardText(const std::string& text) const {
    // xclip stays in the background as the owner of the text until another
    // program takes the clipboard; it must not hold a pipe of ours.
    const pid_t pid = spawn({"sh", "-c", "printf %s \"$0\" | xclip -i -selection clipboard", text});
    ::waitpid(pid, nullptr, 0);
}

bool VirtualDisplay::screenshot(unsigned long window, const std::string& pngPath, bool withFrame) const {
    std::vector<std::string> argv{"import", "-window", std::to_string(window)};
    if (withFrame) argv.push_back("-frame");
    argv.push_back(pngPath);
    return runCommand(argv) == 0;
}

bool VirtualDisplay::screenshotOfTop(unsigned long window, int width, int height, const std::string& pngPath) const {
    const std::string strip = std::to_string(width) + "x" + std::to_string(height) + "+0+0";
    return runCommand({"import", "-window", std::to_string(window), "-crop", strip, "+repage", pngPath}) == 0;
}

bool sameImage(const std::string& first, const std::string& second) {
    // compare exits with 0 when no pixel differs.
    return runCommand({"compare", "-metric", "AE", first, second, "null:"}) == 0;
}

std::string pixelColour(const std::string& png, int x, int y) {
    // ImageMagick answers for a pixel outside the image too (with the
    // nearest edge's): the size comes first.
    std::string text;
    const std::string format =
        "%w %h %[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]";
    if (runCommand({"convert", png, "-format", format, "info:"}, &text) != 0) return "";
    int width = 0, height = 0;
    char colour[16] = {};
    if (std::sscanf(text.c_str(), "%d %d %15s", &width, &height, colour) != 3) return "";
    if (x < 0 || y < 0 || x >= width || y >= height) return "";
    return std::string(colour).substr(0, 6);
}

bool VirtualDisplay::rightClick(unsigned long window) const {
    return xdotool({"mousemove", "--window", std::to_string(window), "40", "40", "click", "3"});
}

bool VirtualDisplay::wheelUp(unsigned long window) const {
    return xdotool({"mousemove", "--window", std::to_string(window), "40", "40", "click", "4"});
}

}  // namespace orb::testing
