#include "platform/win32/window_clipboard_menu.hpp"

#include <shellapi.h>

#include <cstring>

#include "platform/win32/wide_text.hpp"

namespace orb::win32 {
namespace {

// System menu commands of our own must keep the low four bits clear.
constexpr UINT copyScreenCommand = 0x0010;
constexpr UINT pasteCommand = 0x0020;
constexpr UINT helpCommand = 0x0030;

constexpr wchar_t readmeName[] = L"LISEZMOI.txt";

std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

void addSystemMenuCommands(HWND window) {
    const HMENU systemMenu = GetSystemMenu(window, FALSE);
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, copyScreenCommand, L"&Copier l'\u00E9cran\tCtrl+Inser");
    AppendMenuW(systemMenu, MF_STRING, pasteCommand, L"C&oller\tCtrl+V");
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, helpCommand, L"A&ide");
}

MenuCommand menuCommandOf(WPARAM wParam) noexcept {
    switch (wParam & 0xFFF0) {
        case copyScreenCommand: return MenuCommand::copyScreen;
        case pasteCommand: return MenuCommand::paste;
        case helpCommand: return MenuCommand::help;
        default: return MenuCommand::none;
    }
}

std::u16string clipboardText(HWND window) {
    if (!OpenClipboard(window)) return {};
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
    return text;
}

void putOnClipboard(HWND window, const std::u16string& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return;
    void* target = GlobalLock(memory);
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(window)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);  // else the clipboard owns it
    CloseClipboard();
}

void showHelp(HWND window) {
    const std::wstring folder = folderOf(executablePathWide());
    const std::wstring readme = folder + readmeName;
    if (GetFileAttributesW(readme.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // With the user's application for text files, else with Notepad,
        // which every Windows has (a .txt without an association is rare,
        // but wine's new prefixes have one).
        const std::wstring argument = L"\"" + readme + L"\"";
        if (reinterpret_cast<INT_PTR>(
                ShellExecuteW(window, L"open", readme.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL)) > 32 ||
            reinterpret_cast<INT_PTR>(ShellExecuteW(window, L"open", L"notepad.exe", argument.c_str(),
                                                    folder.c_str(), SW_SHOWNORMAL)) > 32)
            return;  // ShellExecute's success
    }
    const std::wstring text =
        L"Le fichier LISEZMOI.txt, qui d\u00E9crit les programmes, n'est pas dans le dossier de ce programme "
        L"(" + folder + L").\n\n"
        L"Vous le trouvez dans le dossier o\u00F9 les programmes sont install\u00E9s (menu D\u00E9marrer, "
        L"\u00AB Lisez-moi \u00BB) ou dans leur zip.";
    MessageBoxW(window, text.c_str(), L"Aide", MB_OK | MB_ICONINFORMATION);
}

}  // namespace orb::win32
