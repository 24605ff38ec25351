#include "platform/win32/window_painting.hpp"

#include <dwmapi.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/wide_text.hpp"

namespace orb::win32 {
namespace {

// A console's cell height at 96 dots per inch; the font scales with the DPI.
constexpr int cellPixelsAt96Dpi = 16;
// The console's face, and the one asked for by its kind when it is missing.
constexpr wchar_t preferredFace[] = L"Consolas";
// The title bar's dark mode (Windows 10 20H1 and later; ignored before).
constexpr DWORD useImmersiveDarkMode = 20;

window::PixelRect pixelRectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT rectOf(const window::PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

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

}  // namespace

bool ScreenPainter::useDpi(HWND window, UINT dpi) {
    dpi_ = dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    const HFONT font = createConsoleFont(dpi_);
    if (font == nullptr) return false;
    releaseFont();
    font_ = font;

    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    cell_ = {std::max<int>(metrics.tmAveCharWidth, 1), std::max<int>(metrics.tmHeight, 1)};
    return true;
}

void ScreenPainter::useTheme(HWND window) {
    palette_ = window::paletteFor(currentThemeSettings());
    const BOOL dark = palette_.darkTitleBar ? TRUE : FALSE;
    DwmSetWindowAttribute(window, useImmersiveDarkMode, &dark, sizeof dark);
}

void ScreenPainter::releaseFont() {
    if (font_ != nullptr) DeleteObject(font_);
    font_ = nullptr;
}

SIZE ScreenPainter::frameSizeFor(int clientWidth, int clientHeight) const {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void ScreenPainter::paint(HWND window, const Screen& shown, window::ViewOrigin origin) const {
    PAINTSTRUCT paintStruct;
    const HDC dc = BeginPaint(window, &paintStruct);
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    SetTextColor(dc, palette_.text);
    SetBkColor(dc, palette_.background);
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);

    if (const std::optional<window::CellBlock> block =
            window::cellsCovering(pixelRectOf(paintStruct.rcPaint), cell_, origin)) {
        const std::vector<INT> advances(screenColumns, cell_.width);  // every character exactly one cell wide
        for (int row = block->firstRow; row <= block->lastRow; ++row) {
            const window::CellRun run{row, block->firstColumn, block->lastColumn};
            const std::wstring text = wideOf(window::textOfCells(shown, run));
            const RECT rect = rectOf(window::rectOfCells(run, cell_, origin));
            ExtTextOutW(dc, rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text.data(),
                        static_cast<UINT>(text.size()), advances.data());
        }
    }
    // Everything around the cells: the margin, and beyond the screen when
    // the window is larger than it.
    const RECT cells = rectOf(window::rectOfCells({1, 1, screenColumns}, cell_, origin));
    const RECT lastRow = rectOf(window::rectOfCells({screenRows, 1, screenColumns}, cell_, origin));
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, cells.left, cells.top, lastRow.right, lastRow.bottom);
    SetDCBrushColor(dc, palette_.background);
    FillRect(dc, &paintStruct.rcPaint, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    RestoreDC(dc, saved);
    SelectObject(dc, previousFont);
    EndPaint(window, &paintStruct);
}

}  // namespace orb::win32
