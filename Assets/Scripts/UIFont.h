#pragma once
// UIFont: the one font of all text built in code: the resource font "MikadoMedium", else the
// engine's built-in font. Loaded once; a font that is gone (a new World) is loaded again.

#include <memory>

namespace engine {
class Font;
}

class UIFont {
public:
    static std::shared_ptr<engine::Font> Default();

private:
    static std::weak_ptr<engine::Font> _font;
};
