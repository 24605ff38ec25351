#include "platform/win32/console_window.hpp"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "console/keys.hpp"
#include "platform/win32/console_control.hpp"
#include "platform/win32/pasted_keys.hpp"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.hpp"

namespace orb::win32 {
namespace {

constexpr wchar_t windowClassName[] = L"OrbConsoleWindow";
// System menu commands of our own must keep the low four bits clear.
constexpr UINT copyScreenCommand = 0x0010;
constexpr UINT pasteCommand = 0x0020;
// A console's cell height at 96 dots per inch; the font scales with the DPI.
constexpr int cellPixelsAt96Dpi = 16;
// The console's face, and the one asked for by its kind when it is missing.
constexpr wchar_t preferredFace[] = L"Consolas";
// The title bar's dark mode (Windows 10 20H1 and later; ignored before).
constexpr DWORD useImmersiveDarkMode = 20;
constexpr int caretPixelsAt96Dpi = 2;
constexpr int wheelLines = 3;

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

bool fontFaceExists(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    const HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM foundAddress) -> int {
            *reinterpret_cast<bool*>(foundAddress) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// Consolas, as a console draws, or else the system's fixed-pitch TrueType
// font: both scale cleanly to any DPI.
HFONT createConsoleFont(UINT dpi) {
    LOGFONTW description{};
    description.lfHeight = MulDiv(cellPixelsAt96Dpi, static_cast<int>(dpi), 96);  // the cell's height
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    description.lfQuality = CLEARTYPE_QUALITY;
    description.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    static const bool preferredExists = fontFaceExists(preferredFace);
    if (preferredExists) std::wcsncpy(description.lfFaceName, preferredFace, LF_FACESIZE - 1);
    return CreateFontIndirectW(&description);
}

window::ThemeSettings currentThemeSettings() {
    window::ThemeSettings settings;
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    settings.highContrast = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                            (contrast.dwFlags & HCF_HIGHCONTRASTON);
    DWORD light = 1;
    DWORD size = sizeof light;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) == ERROR_SUCCESS)
        settings.appsUseLightTheme = light != 0;
    settings.systemBackground = GetSysColor(COLOR_WINDOW);
    settings.systemText = GetSysColor(COLOR_WINDOWTEXT);
    return settings;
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

    const HMENU systemMenu = GetSystemMenu(window_, FALSE);
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, copyScreenCommand, L"&Copier l'\u00E9cran\tCtrl+Inser");
    AppendMenuW(systemMenu, MF_STRING, pasteCommand, L"C&oller\tCtrl+V");

    useTheme();
    useDpi(GetDpiForWindow(window_));
    // The whole screen in view, unless the monitor is too small for it, at
    // the place Windows chose (cascading from the last window opened), moved
    // only as far as it takes to keep the whole window on the monitor.
    SIZE frame = frameSizeFor(window::contentWidth(cell_), window::contentHeight(cell_));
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
    if (font_ != nullptr) DeleteObject(font_);
    font_ = nullptr;
}

void ConsoleWindow::dispatch(const MSG& message) {
    // A command key (Ctrl+V) would also give a character (0x16) once
    // translated: it acts here and types nothing.
    if (message.message == WM_KEYDOWN && message.hwnd == window_ && handleCommandKey(message.wParam)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool ConsoleWindow::handleCommandKey(WPARAM key) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (alt) return false;
    const int viewWidth = clientWidth_;
    const int viewHeight = clientHeight_;
    const auto scrollByKey = [&](window::ViewKey viewKey) {
        const window::ViewOrigin to = window::originAfterViewKey(viewKey, origin_, viewWidth, viewHeight, cell_);
        followCaret_ = false;
        scrollTo(to.x, to.y);
        return true;
    };
    switch (key) {
        case 'V':
            if (!control || shift) return false;
            pasteFromClipboard();
            return true;
        case VK_INSERT:
            if (control && !shift) {
                copyScreenToClipboard();
                return true;
            }
            if (shift && !control) {
                pasteFromClipboard();
                return true;
            }
            return false;
        case VK_PRIOR: return !control && !shift && scrollByKey(window::ViewKey::pageUp);
        case VK_NEXT: return !control && !shift && scrollByKey(window::ViewKey::pageDown);
        case VK_HOME: return control && !shift && scrollByKey(window::ViewKey::top);
        case VK_END: return control && !shift && scrollByKey(window::ViewKey::bottom);
        default: return false;
    }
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
        followCaret_ = true;  // a key brings the view back to the caret
        events_.push_back(event);
    } else {
        // A break or a close request acts ahead of the keys still waiting.
        events_.push_front(event);
    }
}

void ConsoleWindow::show(const Screen& screen, bool cursorShown) {
    if (window_ == nullptr) return;
    for (const window::CellRun& run : window::changedCells(shown_, screen)) {
        const RECT rect = rectOf(window::rectOfCells(run, cell_, origin_));
        InvalidateRect(window_, &rect, FALSE);
    }
    shown_ = screen;
    cursorShown_ = cursorShown;
    bringCaretIntoView();
    placeCaret();
    UpdateWindow(window_);
}

void ConsoleWindow::bringCaretIntoView() {
    if (!followCaret_) return;
    const window::ViewOrigin to = window::originShowingCell(shown_.cursorRow(), shown_.cursorColumn(), origin_,
                                                            clientWidth_, clientHeight_, cell_);
    scrollTo(to.x, to.y);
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

LRESULT ConsoleWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHAR:
            if (const std::optional<unsigned char> code = typed_.feed(static_cast<char16_t>(wParam))) {
                if (*code == keys::userBreak) {
                    record({ConsoleEvent::Kind::userBreak});
                } else if (!inactive_) {
                    record({ConsoleEvent::Kind::key, *code});
                }
            }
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
            if ((wParam & 0xFFF0) == copyScreenCommand) {
                copyScreenToClipboard();
                return 0;
            }
            if ((wParam & 0xFFF0) == pasteCommand) {
                pasteFromClipboard();
                return 0;
            }
            break;
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:  // dark or light apps, a high-contrast theme on or off
            useTheme();
            InvalidateRect(window_, nullptr, FALSE);
            break;
        case WM_CLOSE:  // the close box, Alt+F4, the system menu: the console decides
            closeRequested_ = true;
            record({ConsoleEvent::Kind::endRequested});
            return 0;
        case WM_ERASEBKGND:  // painting covers every pixel
            return 1;
        case WM_PAINT:
            paint();
            return 0;
        case WM_SIZE:
            layOut();
            return 0;
        case WM_GETMINMAXINFO: {
            // Maximised, the window is as large as the whole screen needs
            // (or the monitor, if smaller); dragged larger, or made larger by
            // a window manager, it paints the rest with the background.
            if (font_ == nullptr) break;
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            const SIZE frame = frameSizeFor(window::contentWidth(cell_), window::contentHeight(cell_));
            limits->ptMaxSize = {std::min<LONG>(frame.cx, limits->ptMaxSize.x),
                                 std::min<LONG>(frame.cy, limits->ptMaxSize.y)};
            return 0;
        }
        case WM_HSCROLL:
            scroll(SB_HORZ, wParam);
            return 0;
        case WM_VSCROLL:
            scroll(SB_VERT, wParam);
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            followCaret_ = false;
            scrollTo(origin_.x, origin_.y - notches * wheelLines * cell_.height);
            return 0;
        }
        case WM_SETFOCUS:
            createCaret();
            return 0;
        case WM_KILLFOCUS:
            destroyCaret();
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
    dpi_ = dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    const HFONT font = createConsoleFont(dpi_);
    if (font == nullptr) return;
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;

    const HDC dc = GetDC(window_);
    const HGDIOBJ previous = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window_, dc);
    cell_ = {std::max<int>(metrics.tmAveCharWidth, 1), std::max<int>(metrics.tmHeight, 1)};
    if (hasCaret_) createCaret();  // at the new cell size
    layOut();
}

void ConsoleWindow::useTheme() {
    palette_ = window::paletteFor(currentThemeSettings());
    const BOOL dark = palette_.darkTitleBar ? TRUE : FALSE;
    DwmSetWindowAttribute(window_, useImmersiveDarkMode, &dark, sizeof dark);
}

SIZE ConsoleWindow::frameSizeFor(int clientWidth, int clientHeight) const {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The scroll bars follow the client size: shown while it holds less than the
// whole screen. Showing or hiding one changes the client size, which comes
// back here through WM_SIZE; the bars are worked out from the client area
// without them, so that they settle at once.
void ConsoleWindow::layOut() {
    if (window_ == nullptr) return;
    RECT client;
    GetClientRect(window_, &client);
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    const int barWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
    const int barHeight = GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_);
    const window::ViewArea view =
        window::viewArea(client.right + ((style & WS_VSCROLL) ? barWidth : 0),
                         client.bottom + ((style & WS_HSCROLL) ? barHeight : 0), barWidth, barHeight, cell_);
    clientWidth_ = view.width;
    clientHeight_ = view.height;
    const window::ScrollAxis across = window::scrollAxis(window::contentWidth(cell_), view.width, origin_.x);
    const window::ScrollAxis down = window::scrollAxis(window::contentHeight(cell_), view.height, origin_.y);
    if (across.position != origin_.x || down.position != origin_.y) {
        origin_ = {across.position, down.position};
        InvalidateRect(window_, nullptr, FALSE);
    }
    for (const auto& [bar, axis] : {std::pair{SB_HORZ, across}, std::pair{SB_VERT, down}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = axis.content - 1;
        info.nPage = static_cast<UINT>(axis.view);
        info.nPos = axis.position;
        SetScrollInfo(window_, bar, &info, TRUE);
    }
    bringCaretIntoView();
    placeCaret();
}

void ConsoleWindow::scroll(int bar, WPARAM request) {
    const bool across = bar == SB_HORZ;
    const window::ScrollAxis axis =
        across ? window::scrollAxis(window::contentWidth(cell_), clientWidth_, origin_.x)
               : window::scrollAxis(window::contentHeight(cell_), clientHeight_, origin_.y);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window_, bar, &info);
    window::ScrollStep step;
    switch (LOWORD(request)) {
        case SB_LINEUP: step = window::ScrollStep::lineBack; break;
        case SB_LINEDOWN: step = window::ScrollStep::lineForward; break;
        case SB_PAGEUP: step = window::ScrollStep::pageBack; break;
        case SB_PAGEDOWN: step = window::ScrollStep::pageForward; break;
        case SB_TOP: step = window::ScrollStep::toStart; break;
        case SB_BOTTOM: step = window::ScrollStep::toEnd; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: step = window::ScrollStep::toThumb; break;
        default: return;
    }
    const int position = window::scrolledPosition(axis, step, across ? cell_.width : cell_.height, info.nTrackPos);
    followCaret_ = false;
    if (across) {
        scrollTo(position, origin_.y);
    } else {
        scrollTo(origin_.x, position);
    }
}

void ConsoleWindow::scrollTo(int x, int y) {
    const window::ScrollAxis across = window::scrollAxis(window::contentWidth(cell_), clientWidth_, x);
    const window::ScrollAxis down = window::scrollAxis(window::contentHeight(cell_), clientHeight_, y);
    const int dx = origin_.x - across.position;
    const int dy = origin_.y - down.position;
    if (dx == 0 && dy == 0) return;
    origin_ = {across.position, down.position};
    ScrollWindowEx(window_, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    SetScrollPos(window_, SB_HORZ, origin_.x, TRUE);
    SetScrollPos(window_, SB_VERT, origin_.y, TRUE);
    placeCaret();
    UpdateWindow(window_);
}

void ConsoleWindow::paint() {
    PAINTSTRUCT paintStruct;
    const HDC dc = BeginPaint(window_, &paintStruct);
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    SetTextColor(dc, palette_.text);
    SetBkColor(dc, palette_.background);
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);

    if (const std::optional<window::CellBlock> block =
            window::cellsCovering(pixelRectOf(paintStruct.rcPaint), cell_, origin_)) {
        const std::vector<INT> advances(screenColumns, cell_.width);  // every character exactly one cell wide
        for (int row = block->firstRow; row <= block->lastRow; ++row) {
            const window::CellRun run{row, block->firstColumn, block->lastColumn};
            const std::wstring text = wideOf(window::textOfCells(shown_, run));
            const RECT rect = rectOf(window::rectOfCells(run, cell_, origin_));
            ExtTextOutW(dc, rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text.data(),
                        static_cast<UINT>(text.size()), advances.data());
        }
    }
    // Everything around the cells: the margin, and beyond the screen when
    // the window is larger than it.
    const RECT cells = rectOf(window::rectOfCells({1, 1, screenColumns}, cell_, origin_));
    const RECT lastRow = rectOf(window::rectOfCells({screenRows, 1, screenColumns}, cell_, origin_));
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, cells.left, cells.top, lastRow.right, lastRow.bottom);
    SetDCBrushColor(dc, palette_.background);
    FillRect(dc, &paintStruct.rcPaint, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    RestoreDC(dc, saved);
    SelectObject(dc, previousFont);
    EndPaint(window_, &paintStruct);
}

// An underline in the cursor's cell while a read waits and the window has the
// keyboard; none otherwise.
void ConsoleWindow::placeCaret() {
    if (!hasCaret_) return;
    if (!cursorShown_) {
        if (caretVisible_) HideCaret(window_);
        caretVisible_ = false;
        return;
    }
    const window::PixelRect cell =
        window::rectOfCells({shown_.cursorRow(), shown_.cursorColumn(), shown_.cursorColumn()}, cell_, origin_);
    SetCaretPos(cell.left, cell.bottom - caretHeight());
    if (!caretVisible_) ShowCaret(window_);
    caretVisible_ = true;
}

int ConsoleWindow::caretHeight() const { return std::max(1, MulDiv(caretPixelsAt96Dpi, dpi_, 96)); }

// The caret exists while the window has the keyboard, created hidden.
void ConsoleWindow::createCaret() {
    destroyCaret();
    hasCaret_ = CreateCaret(window_, nullptr, cell_.width, caretHeight()) != 0;
    placeCaret();
}

void ConsoleWindow::destroyCaret() {
    if (hasCaret_) DestroyCaret();
    hasCaret_ = false;
    caretVisible_ = false;
}

// The clipboard's text, typed as keys behind those already waiting. Nothing
// is pasted into the inactive window, nor while the error box waits (its
// owner is disabled then, but a posted command still arrives).
void ConsoleWindow::pasteFromClipboard() {
    if (inactive_ || errorBoxShown_ || window_ == nullptr) return;
    if (!OpenClipboard(window_)) return;
    std::u16string text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            const SIZE_T capacity = GlobalSize(data) / sizeof(char16_t);
            SIZE_T length = 0;
            while (length < capacity && units[length] != u'\0') ++length;  // never past the block
            text.assign(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    for (const char code : window::keysOfPastedText(text))
        record({ConsoleEvent::Kind::key, static_cast<unsigned char>(code)});
}

void ConsoleWindow::copyScreenToClipboard() const {
    const std::u16string text = window::clipboardTextOf(shown_);
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return;
    void* target = GlobalLock(memory);
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(window_)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);  // else the clipboard owns it
    CloseClipboard();
}

}  // namespace orb::win32
