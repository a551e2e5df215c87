/*
 * Registers the image's fields, with its two enums given as strings through the tables below.
 */
#include "platform/ui/Image.h"

#include "platform/content/Registry.h"
#include "platform/ui/detail/UiFields.h"

namespace {
// Each row ties a string to its enum value; a new ImageType needs a row here to be reachable by
// name.
const UiFields::Choice<ImageType> kTypes[] = {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}};
const UiFields::Choice<FillMethod> kFills[] = {
    {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial}};
}  // namespace

// color and raycastTarget come from Graphic; its tint and alpha are left out because widgets set
// them at run time.
REGISTER_COMPONENT(Image, field("color", &Image::color), field("raycastTarget", &Image::raycastTarget), field("sprite", &Image::sprite),
                   UiFields::choice("type", &Image::type, kTypes), UiFields::choice("fillMethod", &Image::fillMethod, kFills),
                   field("fillOrigin", &Image::fillOrigin), field("fillAmount", &Image::fillAmount),
                   field("cornerRadius", &Image::cornerRadius), field("outlineColor", &Image::outlineColor),
                   field("outlineWidth", &Image::outlineWidth), field("shadow", &Image::shadow), field("gradient", &Image::gradient),
                   field("gradientColor", &Image::gradientColor), field("preserveAspect", &Image::preserveAspect),
                   UiFields::choiceCheck());
