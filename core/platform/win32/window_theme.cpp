#include "platform/win32/window_theme.hpp"

namespace orb::window {

Palette paletteFor(const ThemeSettings& settings) noexcept {
    if (settings.highContrast || settings.appsUseLightTheme)
        return {settings.systemBackground, settings.systemText, false};
    return {darkBackground, darkText, true};
}

}  // namespace orb::window
