#pragma once
// A filled rectangle: a procedural sprite in the element's colour.
//
// Sprites: ""/"square" plain, "rounded" (cornerRadius, or a fifth of the shorter side), "pill"
// (fully rounded ends), "circle", "panel" (rounded with a drop shadow), "icon:NAME" (a named picture,
// see UiPainter::drawIcon; "icon:thumb:MESH" is a built-in mesh's rendered picture, shown from the
// frame after it is first drawn). Procedural sprites keep their corners at any size, so "sliced" draws as
// "simple"; "filled" shows `fillAmount` of the picture.

#include <string>

#include "platform/ui/Graphic.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Graphic {
public:
    // Designer values.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          ///< horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: from the top
    float fillAmount = 1;        ///< 0..1, for the filled type
    float cornerRadius = 0;      ///< reference pixels; 0 = the sprite's own rounding
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;      ///< reference pixels
    bool shadow = false;         ///< a drop shadow under any sprite ("panel" always has one)
    bool gradient = false;       ///< blend from `color` at the top to `gradientColor` at the bottom
    Color gradientColor{1, 1, 1, 1};
    bool preserveAspect = false; ///< icons and circles keep a square, centred in the rectangle
};
