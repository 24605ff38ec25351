#include "platform/win32/pasted_keys.hpp"

#include "console/keys.hpp"
#include "platform/win32/window_layout.hpp"

namespace orb::window {

std::string keysOfPastedText(std::u16string_view text) {
    std::string keys;
    TypedCharacterDecoder decoder;
    for (std::size_t i = 0; i < text.size() && keys.size() < maximumPastedKeys; ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            keys += static_cast<char>(keys::enter);
            decoder = {};
            continue;
        }
        if (unit < 0x20 && unit != u'\t') {
            decoder = {};
            continue;
        }
        if (const std::optional<unsigned char> code = decoder.feed(unit)) keys += static_cast<char>(*code);
    }
    return keys;
}

}  // namespace orb::window
