// wine_probe COMMAND: prints, as UTF-8 on standard output, what the wine
// tests need to know about the windows of the session.
//   message-box  the open message box: its title, text, buttons, whether it
//                stays on top, and whether it shows an icon (exit 1: none)
//   clipboard    the clipboard's Unicode text, exactly (exit 1: none)
//   foreground   the class and title of the window that has the keyboard
//   menu-copy    sends the console window the command of its system menu's
//                "Copier l'écran" (exit 1: no window)
//   scroll       whether the console window shows its scroll bars (exit 1:
//                no window)
//   view         the console window's scroll positions, client size and
//                caret rectangle (exit 1: no window)
//   box-placement  the message box's and the console window's rectangles
//                on the screen (exit 1: no box)
//   menu-paste   sends the console window the command of its system menu's
//                "Coller" (exit 1: no window)
//   menu-help    sends the console window the command of its system menu's
//                "Aide" (exit 1: no window)
//   maximise     asks the console window to maximise, as its title bar's
//                button does (exit 1: no window)
//   resources FILE  the version strings and the icon sizes of a program file
//                (exit 1: no such file or no version)
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8Of(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr,
                        nullptr);
    return out;
}

void print(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

BOOL CALLBACK collectDialog(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && classOf(window) == L"#32770") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

struct BoxParts {
    std::vector<std::wstring> buttons;
    std::wstring text;
    bool icon = false;
};

BOOL CALLBACK collectPart(HWND child, LPARAM partsAddress) {
    auto& parts = *reinterpret_cast<BoxParts*>(partsAddress);
    const std::wstring name = classOf(child);
    if (name == L"Button") parts.buttons.push_back(textOf(child));
    if (name == L"Static") {
        if (GetWindowLongW(child, GWL_STYLE) & SS_ICON) {
            parts.icon = true;
        } else if (GetDlgCtrlID(child) == 0xFFFF) {  // the message text of a message box
            parts.text = textOf(child);
        }
    }
    return TRUE;
}

int messageBox() {
    HWND box = nullptr;
    EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return 1;
    BoxParts parts;
    EnumChildWindows(box, collectPart, reinterpret_cast<LPARAM>(&parts));
    std::string out = "title: ";
    out += utf8Of(textOf(box));
    out += "\ntext: ";
    out += utf8Of(parts.text);
    out += "\nbuttons:";
    for (const std::wstring& button : parts.buttons) {
        out += ' ';
        out += utf8Of(button);
    }
    const bool topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    out += std::string("\ntopmost: ") + (topmost ? "yes" : "no") + "\nicon: " + (parts.icon ? "yes" : "no") + "\n";
    const HWND owner = GetWindow(box, GW_OWNER);
    out += "owner: ";
    out += owner != nullptr ? utf8Of(classOf(owner)) : std::string("none");
    out += "\n";
    print(out);
    return 0;
}

int clipboard() {
    if (!OpenClipboard(nullptr)) return 1;
    int result = 1;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            print(utf8Of(text));
            GlobalUnlock(data);
            result = 0;
        }
    }
    CloseClipboard();
    return result;
}

int foreground() {
    const HWND window = GetForegroundWindow();
    if (window == nullptr) return 1;
    print(utf8Of(classOf(window)) + " " + utf8Of(textOf(window)) + "\n");
    return 0;
}

// What "Copier l'écran" in the system menu sends. (Wine keeps a window's
// system menu out of reach of other processes, so the entry itself cannot be
// read or clicked from here.)
constexpr WPARAM copyScreenCommand = 0x0010;
constexpr WPARAM pasteCommand = 0x0020;
constexpr WPARAM helpCommand = 0x0030;

int menuCopy() {
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (window == nullptr) return 1;
    PostMessageW(window, WM_SYSCOMMAND, copyScreenCommand, 0);
    return 0;
}

int scroll() {
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (window == nullptr) return 1;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    std::string out = (style & WS_HSCROLL) ? "across: shown\n" : "across: hidden\n";
    out += (style & WS_VSCROLL) ? "down: shown\n" : "down: hidden\n";
    print(out);
    return 0;
}

int maximise() {
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (window == nullptr) return 1;
    PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    return 0;
}

int menuPaste() {
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (window == nullptr) return 1;
    PostMessageW(window, WM_SYSCOMMAND, pasteCommand, 0);
    return 0;
}

int menuHelp() {
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (window == nullptr) return 1;
    PostMessageW(window, WM_SYSCOMMAND, helpCommand, 0);
    return 0;
}

std::string numbers(std::initializer_list<long> values) {
    std::string out;
    for (const long v : values) {
        if (!out.empty()) out += ' ';
        out += std::to_string(v);
    }
    return out;
}

// "x y" of the view, the client's "width height", and the caret's rectangle
// in client pixels ("none" while it is hidden or elsewhere).
int view() {
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (window == nullptr) return 1;
    RECT client{};
    GetClientRect(window, &client);
    std::string out = "origin: ";
    out += numbers({GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT)});
    out += "\nclient: ";
    out += numbers({client.right, client.bottom});
    out += "\n";
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    const bool caret = GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
                       thread.hwndCaret == window && (thread.flags & GUI_CARETBLINKING) != 0;
    const RECT& r = thread.rcCaret;
    out += "caret: ";
    out += caret ? numbers({r.left, r.top, r.right, r.bottom}) : std::string("none");
    out += "\n";
    print(out);
    return 0;
}

int boxPlacement() {
    HWND box = nullptr;
    EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&box));
    const HWND window = FindWindowW(L"OrbConsoleWindow", nullptr);
    if (box == nullptr || window == nullptr) return 1;
    RECT boxRect{}, windowRect{};
    GetWindowRect(box, &boxRect);
    GetWindowRect(window, &windowRect);
    std::string out = "box: ";
    out += numbers({boxRect.left, boxRect.top, boxRect.right, boxRect.bottom});
    out += "\nwindow: ";
    out += numbers({windowRect.left, windowRect.top, windowRect.right, windowRect.bottom});
    out += "\n";
    print(out);
    return 0;
}

// The icon group's sizes from the file's resources (0 in a directory entry
// stands for 256), and its version strings in the first language and code
// page of its translation table (French, 040C, for ours).
int resources(const std::wstring& file) {
    const HMODULE module =
        LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return 1;
    std::string out = "icon:";
    if (const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON)) {
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
        const WORD count = data != nullptr ? *reinterpret_cast<const WORD*>(data + 4) : 0;
        for (WORD i = 0; i < count; ++i) {
            const int width = data[6 + 14 * i];  // GRPICONDIRENTRY: 14 bytes each after a 6-byte header
            out += ' ';
            out += std::to_string(width == 0 ? 256 : width);
        }
    }
    out += "\n";
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return 1;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return 1;
    std::wstring translation = L"040C04B0";
    void* languages = nullptr;
    UINT languagesLength = 0;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &languages, &languagesLength) &&
        languagesLength >= 4) {
        const auto* pair = static_cast<const WORD*>(languages);
        wchar_t hex[9];
        swprintf(hex, 9, L"%04X%04X", pair[0], pair[1]);
        translation = hex;
    }
    for (const wchar_t* name : {L"ProductName", L"FileDescription", L"FileVersion", L"ProductVersion",
                                L"OriginalFilename", L"CompanyName", L"LegalCopyright", L"Comments"}) {
        const std::wstring key = L"\\StringFileInfo\\" + translation + L"\\" + name;
        void* value = nullptr;
        UINT length = 0;
        std::wstring text;
        if (VerQueryValueW(block.data(), key.c_str(), &value, &length) && length > 0)
            text.assign(static_cast<const wchar_t*>(value), length - 1);
        out += utf8Of(name);
        out += ": ";
        out += utf8Of(text);
        out += "\n";
    }
    print(out);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"message-box") return messageBox();
    if (command == L"clipboard") return clipboard();
    if (command == L"foreground") return foreground();
    if (command == L"scroll") return scroll();
    if (command == L"menu-copy") return menuCopy();
    if (command == L"menu-paste") return menuPaste();
    if (command == L"menu-help") return menuHelp();
    if (command == L"maximise") return maximise();
    if (command == L"view") return view();
    if (command == L"box-placement") return boxPlacement();
    if (command == L"resources" && argc > 2) return resources(argv[2]);
    print("usage: wine_probe message-box | clipboard | foreground | menu-copy | menu-paste | scroll | view |"
          " box-placement | maximise | resources FILE\n");
    return 2;
}
