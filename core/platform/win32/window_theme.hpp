// The console window's colours, from the user's settings: the system's own
// colours under a high-contrast theme (which the user chose for legibility,
// so nothing of ours overrides them), a console's dark scheme with a dark
// title bar when apps are to be dark, and the system's window colours when
// they are to be light.
#pragma once

#include <cstdint>

namespace orb::window {

// Colours as Windows holds them: 0x00BBGGRR.
using Colour = std::uint32_t;

struct ThemeSettings {
    bool highContrast = false;
    bool appsUseLightTheme = true;  // what Windows assumes when the setting is missing
    Colour systemBackground = 0x00FFFFFF;
    Colour systemText = 0x00000000;
};

struct Palette {
    Colour background = 0;
    Colour text = 0;
    bool darkTitleBar = false;
    bool operator==(const Palette&) const = default;
};

// The dark scheme: a console's near-black and light grey.
constexpr Colour darkBackground = 0x000C0C0C;
constexpr Colour darkText = 0x00CCCCCC;

Palette paletteFor(const ThemeSettings& settings) noexcept;

}  // namespace orb::window
