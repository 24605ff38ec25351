#include "platform/win32/console_window.hpp"

#include <algorithm>

#include "platform/win32/console_control.hpp"
#include "platform/win32/pasted_keys.hpp"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.hpp"
#include "platform/win32/window_clipboard_menu.hpp"

namespace orb::win32 {
namespace {

constexpr wchar_t windowClassName[] = L"OrbConsoleWindow";

window::PixelRect pixelRectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT rectOf(const window::PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

HICON programIcon(int metricX, int metricY) {
    const HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORB_PROGRAM_ICON), IMAGE_ICON,
                                   GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_DEFAULTCOLOR);
    return icon != nullptr ? static_cast<HICON>(icon) : LoadIconW(nullptr, IDI_APPLICATION);
}

void registerWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ConsoleWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = programIcon(SM_CXICON, SM_CYICON);
        windowClass.hIconSm = programIcon(SM_CXSMICON, SM_CYSMICON);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// The message box of the run-time error, centred over its owner once it has
// placed itself (MessageBox centres on the monitor): at the return of its
// WM_INITDIALOG, before it is shown. One box at a time, on this thread.
HWND boxOwner = nullptr;

LRESULT CALLBACK centreBoxOnOwner(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG && boxOwner != nullptr) {
        const HWND box = call->hwnd;
        RECT boxRect{}, ownerRect{};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetWindowRect(box, &boxRect) && GetWindowRect(boxOwner, &ownerRect) &&
            GetMonitorInfoW(MonitorFromWindow(boxOwner, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const window::PixelRect place =
                window::centredOver(boxRect.right - boxRect.left, boxRect.bottom - boxRect.top,
                                    pixelRectOf(ownerRect), pixelRectOf(monitor.rcWork));
            SetWindowPos(box, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        boxOwner = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void ConsoleWindow::create(const Screen& screen) {
    shown_ = screen;
    registerWindowClass();
    const std::wstring title = executablePathWide();
    window_ = CreateWindowExW(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return;

    addSystemMenuCommands(window_);
    painter_.useTheme(window_);
    useDpi(GetDpiForWindow(window_));
    // The whole screen in view, unless the monitor is too small for it, at
    // the place Windows chose (cascading from the last window opened), moved
    // only as far as it takes to keep the whole window on the monitor.
    const window::CellSize cell = painter_.cell();
    SIZE frame = painter_.frameSizeFor(window::contentWidth(cell), window::contentHeight(cell));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT chosen{};
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) &&
        GetWindowRect(window_, &chosen)) {
        frame.cx = std::min<LONG>(frame.cx, monitor.rcWork.right - monitor.rcWork.left);
        frame.cy = std::min<LONG>(frame.cy, monitor.rcWork.bottom - monitor.rcWork.top);
        const window::PixelRect place = window::movedWithin(
            {chosen.left, chosen.top, chosen.left + frame.cx, chosen.top + frame.cy}, pixelRectOf(monitor.rcWork));
        SetWindowPos(window_, nullptr, place.left, place.top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    setWindowToWake(window_);
    ShowWindow(window_, SW_SHOWDEFAULT);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
}

void ConsoleWindow::destroy() {
    if (window_ == nullptr) return;
    setWindowToWake(nullptr);
    const HWND window = window_;
    DestroyWindow(window);
    window_ = nullptr;
    painter_.releaseFont();
}

void ConsoleWindow::dispatch(const MSG& message) {
    // A command key (Ctrl+V) would also give a character (0x16) once
    // translated: it acts here and types nothing.
    if (message.message == WM_KEYDOWN && message.hwnd == window_ && handleCommandKey(message.wParam)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool ConsoleWindow::handleCommandKey(WPARAM key) {
    const auto scrollByKey = [&](window::ViewKey viewKey) {
        const window::ViewOrigin to = view_.originAfterKey(viewKey, painter_.cell());
        view_.followCaret(false);
        scrollTo(to);
        return true;
    };
    switch (commandOfKeyDown(key)) {
        case WindowKeyCommand::paste: pasteFromClipboard(); return true;
        case WindowKeyCommand::copyScreen: copyScreenToClipboard(); return true;
        case WindowKeyCommand::pageUp: return scrollByKey(window::ViewKey::pageUp);
        case WindowKeyCommand::pageDown: return scrollByKey(window::ViewKey::pageDown);
        case WindowKeyCommand::top: return scrollByKey(window::ViewKey::top);
        case WindowKeyCommand::bottom: return scrollByKey(window::ViewKey::bottom);
        case WindowKeyCommand::none: return false;
    }
    return false;
}

void ConsoleWindow::takeWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            record({ConsoleEvent::Kind::endRequested});
            return;
        }
        dispatch(message);
    }
}

void ConsoleWindow::takeNextMessage() {
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
        record({ConsoleEvent::Kind::endRequested});
        return;
    }
    dispatch(message);
}

std::optional<ConsoleEvent> ConsoleWindow::takeEvent() {
    if (takeConsoleBreak()) return ConsoleEvent{ConsoleEvent::Kind::userBreak};
    if (window_ == nullptr) return ConsoleEvent{ConsoleEvent::Kind::endRequested};
    if (events_.empty()) return std::nullopt;
    const ConsoleEvent event = events_.front();
    events_.pop_front();
    return event;
}

void ConsoleWindow::record(ConsoleEvent event) {
    if (event.kind == ConsoleEvent::Kind::key) {
        view_.followCaret(true);  // a key brings the view back to the caret
        events_.push_back(event);
    } else {
        // A break or a close request acts ahead of the keys still waiting.
        events_.push_front(event);
    }
}

void ConsoleWindow::show(const Screen& screen, bool cursorShown) {
    if (window_ == nullptr) return;
    for (const window::CellRun& run : window::changedCells(shown_, screen)) {
        const RECT rect = rectOf(window::rectOfCells(run, painter_.cell(), view_.origin()));
        InvalidateRect(window_, &rect, FALSE);
    }
    shown_ = screen;
    cursorShown_ = cursorShown;
    bringCaretIntoView();
    placeCaret();
    UpdateWindow(window_);
}

void ConsoleWindow::repaintAll() {
    if (window_ == nullptr) return;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

void ConsoleWindow::showErrorMessage(std::string_view message) {
    cursorShown_ = false;
    placeCaret();
    // Keys typed before the error are the program's, not answers to the box.
    MSG typed;
    while (PeekMessageW(&typed, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    events_.clear();
    const std::wstring text = wideOfUtf8(message);
    errorBoxShown_ = true;
    boxOwner = window_;
    const HHOOK hook =
        window_ != nullptr ? SetWindowsHookExW(WH_CALLWNDPROCRET, centreBoxOnOwner, nullptr, GetCurrentThreadId())
                           : nullptr;
    MessageBoxW(window_, text.c_str(), nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    boxOwner = nullptr;
}

void ConsoleWindow::stayInactiveUntilClosed() {
    if (window_ == nullptr) return;
    inactive_ = true;
    cursorShown_ = false;
    placeCaret();
    const std::wstring title = wideOf(window::inactiveTitle(u16Of(executablePathWide())));
    SetWindowTextW(window_, title.c_str());
    while (!closeRequested_ && window_ != nullptr) {
        events_.clear();
        takeNextMessage();
    }
}

LRESULT CALLBACK ConsoleWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ConsoleWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<ConsoleWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;  // CreateWindowExW has not returned yet
    }
    if (self == nullptr || self->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

// Each message to the room that owns it.
LRESULT ConsoleWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHAR:
            if (const std::optional<ConsoleEvent> event = typed_.feed(static_cast<char16_t>(wParam), inactive_))
                record(*event);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_CANCEL) {  // Ctrl+Break gives no character of its own
                record({ConsoleEvent::Kind::userBreak});
                return 0;
            }
            if (handleCommandKey(wParam)) return 0;  // sent rather than posted (dispatch takes posted ones)
            break;
        case WM_RBUTTONUP:  // as in a console window
            pasteFromClipboard();
            return 0;
        case consoleBreakMessage:  // only wakes the wait: the break itself is taken by takeEvent
            return 0;
        case WM_SYSCOMMAND:
            switch (menuCommandOf(wParam)) {
                case MenuCommand::copyScreen: copyScreenToClipboard(); return 0;
                case MenuCommand::paste: pasteFromClipboard(); return 0;
                case MenuCommand::help: showHelp(window_); return 0;
                case MenuCommand::none: break;
            }
            break;
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:  // dark or light apps, a high-contrast theme on or off
            painter_.useTheme(window_);
            InvalidateRect(window_, nullptr, FALSE);
            break;
        case WM_CLOSE:  // the close box, Alt+F4, the system menu: the console decides
            closeRequested_ = true;
            record({ConsoleEvent::Kind::endRequested});
            return 0;
        case WM_ERASEBKGND:  // painting covers every pixel
            return 1;
        case WM_PAINT:
            painter_.paint(window_, shown_, view_.origin());
            return 0;
        case WM_SIZE:
            layOut();
            return 0;
        case WM_GETMINMAXINFO: {
            // Maximised, the window is as large as the whole screen needs
            // (or the monitor, if smaller); dragged larger, or made larger by
            // a window manager, it paints the rest with the background.
            if (!painter_.hasFont()) break;
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            const window::CellSize cell = painter_.cell();
            const SIZE frame = painter_.frameSizeFor(window::contentWidth(cell), window::contentHeight(cell));
            limits->ptMaxSize = {std::min<LONG>(frame.cx, limits->ptMaxSize.x),
                                 std::min<LONG>(frame.cy, limits->ptMaxSize.y)};
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (const std::optional<window::ViewOrigin> to = view_.originForBar(
                    window_, message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam, painter_.cell())) {
                view_.followCaret(false);
                scrollTo(*to);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            view_.followCaret(false);
            scrollTo(view_.originAfterWheel(notches, painter_.cell()));
            return 0;
        }
        case WM_SETFOCUS:
            createCaret();
            return 0;
        case WM_KILLFOCUS:
            caret_.destroy();
            return 0;
        case WM_DPICHANGED: {
            useDpi(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void ConsoleWindow::useDpi(UINT dpi) {
    if (!painter_.useDpi(window_, dpi)) return;
    if (caret_.exists()) createCaret();  // at the new cell size
    layOut();
}

void ConsoleWindow::layOut() {
    if (window_ == nullptr) return;
    view_.layOut(window_, painter_.cell(), painter_.dpi());
    bringCaretIntoView();
    placeCaret();
}

void ConsoleWindow::scrollTo(window::ViewOrigin to) {
    if (!view_.scrollTo(window_, painter_.cell(), to.x, to.y)) return;
    placeCaret();
    UpdateWindow(window_);
}

void ConsoleWindow::bringCaretIntoView() {
    if (!view_.followsCaret()) return;
    scrollTo(view_.originShowingCursor(shown_, painter_.cell()));
}

void ConsoleWindow::createCaret() {
    caret_.create(window_, painter_.cell(), painter_.dpi());
    placeCaret();
}

void ConsoleWindow::placeCaret() {
    caret_.place(window_, cursorShown_, shown_.cursorRow(), shown_.cursorColumn(), painter_.cell(), view_.origin(),
                 painter_.dpi());
}

// The clipboard's text, typed as keys behind those already waiting. Nothing
// is pasted into the inactive window, nor while the error box waits (its
// owner is disabled then, but a posted command still arrives).
void ConsoleWindow::pasteFromClipboard() {
    if (inactive_ || errorBoxShown_ || window_ == nullptr) return;
    for (const char code : window::keysOfPastedText(clipboardText(window_)))
        record({ConsoleEvent::Kind::key, static_cast<unsigned char>(code)});
}

void ConsoleWindow::copyScreenToClipboard() const { putOnClipboard(window_, window::clipboardTextOf(shown_)); }

}  // namespace orb::win32
