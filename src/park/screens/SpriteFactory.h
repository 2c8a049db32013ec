#pragma once
// Pictures the screens need, made in code: outlined title and digit images rendered from the
// UI font, stars, and round power-up badges. Each call makes a new texture; build them once at
// start-up and share the sprites.
#include "platform/ui/Image.h"

#include <glm/vec4.hpp>
#include <string_view>

class SpriteFactory {
public:
    // One line of text, filled and stroked with a dark outline, on a transparent background.
    // pixelSize is the font's pixel height; the picture is as wide as the text. Without a usable
    // UI font the sprite is a plain rounded bar of the same size (the screens still work).
    static tp::Sprite text(std::string_view text, int pixelSize, glm::vec4 fill, glm::vec4 outline, int outlinePx);
    // A five-pointed star with a dark rim.
    static tp::Sprite star(int pixels, glm::vec4 fill, glm::vec4 rim);
    // A disc with a rim and a short text on it (the power-up slot images).
    static tp::Sprite badge(std::string_view text, int pixels, glm::vec4 fill, glm::vec4 rim);
};
