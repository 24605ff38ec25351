// A virtual X display for the window tests: Xvfb with openbox as window
// manager (without one wine waits on every window it destroys), the French
// letters on keys of their own so that xdotool can type them to wine, and
// what a user does to a window: find it by title, give it the keyboard, type,
// close it with its close box, take a screenshot.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace orb::testing {

class VirtualDisplay {
public:
    // Starts Xvfb on a free display and sets DISPLAY for the children.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const noexcept { return display_ != nullptr; }

    // The newest managed top-level window with exactly this title (UTF-8).
    std::optional<unsigned long> waitForWindow(const std::string& title, int timeoutMs = 15000) const;
    // The newest one whose title holds this text.
    std::optional<unsigned long> waitForWindowTitled(const std::string& part, int timeoutMs = 15000) const;
    bool waitUntilGone(unsigned long window, int timeoutMs = 10000) const;
    std::string titleOf(unsigned long window) const;

    // The keyboard to the window, as a click on it would.
    bool focus(unsigned long window) const;
    // Typed through XTEST to the window with the keyboard.
    bool type(const std::string& text) const;
    bool key(const std::string& keys) const;  // xdotool key names: "Return", "ctrl+c"
    // Resizes the window's client area.
    bool resize(unsigned long window, int width, int height) const;
    // One notch of the mouse wheel over the window.
    bool wheelDown(unsigned long window) const;
    bool wheelUp(unsigned long window) const;
    // A click of the right button inside the window.
    bool rightClick(unsigned long window) const;
    // The close box: WM_DELETE_WINDOW, as the window manager sends it.
    void requestClose(unsigned long window) const;

    // The X clipboard's text, as another X program pastes it.
    std::optional<std::string> clipboardText() const;
    void setClipboardText(const std::string& text) const;
    // The window's client area, or the whole window with its frame.
    bool screenshot(unsigned long window, const std::string& pngPath, bool withFrame = false) const;
    // Only a strip along the top of the client area.
    bool screenshotOfTop(unsigned long window, int width, int height, const std::string& pngPath) const;

private:
    void* display_ = nullptr;  // Display*
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
};

// Whether two images have the same pixels.
bool sameImage(const std::string& first, const std::string& second);
// One pixel of an image as six hexadecimal digits, RRGGBB ("" when unread
// or outside the image).
std::string pixelColour(const std::string& png, int x, int y);

}  // namespace orb::testing
