/*
 * Holds the font weakly, so it lives only while others hold it and is loaded again after that.
 */
#include "UIFont.h"

#include "engine/core/Resources.h"
#include "engine/ui/Font.h"

std::weak_ptr<engine::Font> UIFont::_font;

std::shared_ptr<engine::Font> UIFont::Default() {
    if (auto cached = _font.lock()) return cached;
    auto font = engine::Resources::Load<engine::Font>("MikadoMedium");
    if (!font) font = engine::Font::Default();
    _font = font;
    return font;
}
