// The console window's exchanges with the rest of the desktop: the commands
// it adds to its system menu ("Copier l'écran", "Coller", "Aide"), the
// clipboard's text read for a paste and the screen's text written for a
// copy, and the help: the readme installed beside the program, opened with
// the application that shows text files.
#pragma once

#include <windows.h>

#include <string>

namespace orb::win32 {

enum class MenuCommand { none, copyScreen, paste, help };

void addSystemMenuCommands(HWND window);
// Which of our commands a WM_SYSCOMMAND carries.
MenuCommand menuCommandOf(WPARAM wParam) noexcept;

// The clipboard's Unicode text; empty when it holds none or cannot be opened.
std::u16string clipboardText(HWND window);
void putOnClipboard(HWND window, const std::u16string& text);

// Opens LISEZMOI.txt of the executable's folder; where there is none (a
// program run from its build folder) or it cannot be opened, a short box
// says where the readme is to be found.
void showHelp(HWND window);

}  // namespace orb::win32
