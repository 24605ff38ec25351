#include "platform/posix/raw_mode.hpp"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "console/undo_stack.hpp"
#include "platform/posix/signals.hpp"

namespace orb::posix {
namespace {

// Read by signal handlers: the modes are written before rawFd is published,
// and only handlers of this one thread change them afterwards.
termios foundModes{};
termios rawModes{};
std::atomic<int> rawFd{-1};
std::atomic<bool> outputProcessingOff{false};
// The terminal has its found modes again (the process stopped or is dying).
std::atomic<bool> foundModesBack{false};
// Bytes typed before raw mode was entered, which the found modes turned from
// CR into LF as they came (ICRNL), not yet read.
std::atomic<std::size_t> translatedBytes{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "read from signal handlers");

termios rawModesFrom(const termios& modes, bool outputToo) noexcept {
    termios raw = modes;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    if (outputToo) raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Right after raw mode is set, everything waiting was typed before it.
void countTranslatedBytes(int fd) noexcept {
    int waiting = 0;
    const bool translated = (foundModes.c_iflag & ICRNL) != 0 && (foundModes.c_iflag & IGNCR) == 0;
    translatedBytes = translated && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0
                          ? static_cast<std::size_t>(waiting)
                          : 0;
}

void leaveRawMode() noexcept {
    const int fd = rawFd.exchange(-1);
    if (fd < 0 || foundModesBack.load()) return;
    // From the background (a stopped job asked to end) the terminal driver
    // would stop the process again at this call; held, the modes are put back.
    const BackgroundStopsHeld held;
    ::tcsetattr(fd, TCSADRAIN, &foundModes);
}

}  // namespace

void enterRawMode(int fd, bool outputToo, UndoStack& undo) noexcept {
    if (rawFd.load() >= 0 || ::tcgetattr(fd, &foundModes) != 0) return;
    rawModes = rawModesFrom(foundModes, outputToo);
    outputProcessingOff = outputToo;
    foundModesBack = false;
    // Published before the change: a stop that comes from here on hands the
    // terminal back and takes it again.
    rawFd = fd;
    // Started in the background, the call stops the process until it is
    // brought to the foreground, then fails with EINTR: once more.
    // TCSADRAIN, not TCSAFLUSH: keys typed before the program started are kept.
    int result = 0;
    while ((result = ::tcsetattr(fd, TCSADRAIN, &rawModes)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        rawFd = -1;
        return;
    }
    foundModesBack = false;
    countTranslatedBytes(fd);
    undo.push(leaveRawMode);
}

int rawModeDescriptor() noexcept { return rawFd.load(); }

void restoreFoundModes() noexcept {
    const int fd = rawFd.load();
    if (fd < 0 || foundModesBack.load()) return;
    ::tcsetattr(fd, TCSADRAIN, &foundModes);
    foundModesBack = true;
}

void handOverFoundModes() noexcept {
    if (rawFd.load() >= 0) foundModesBack = true;
}

void reapplyRawModes(bool rereadFound) noexcept {
    const int fd = rawFd.load();
    if (fd < 0) return;
    termios now{};
    if (rereadFound && foundModesBack.load() && ::tcgetattr(fd, &now) == 0) {
        foundModes = now;
        rawModes = rawModesFrom(now, outputProcessingOff.load());
    }
    if (::tcsetattr(fd, TCSADRAIN, &rawModes) == 0) {
        foundModesBack = false;
        countTranslatedBytes(fd);
    }
}

void undoLineEndTranslation(unsigned char* bytes, std::size_t count) noexcept {
    const std::size_t translated = std::min(count, translatedBytes.load());
    for (std::size_t i = 0; i < translated; ++i) {
        if (bytes[i] == '\n') bytes[i] = '\r';
    }
    translatedBytes -= translated;
}

}  // namespace orb::posix
