/*
 * Writes the throw's power into a label. During a drag the power is worked out from the bar's
 * temp.z; with neither a drag nor an aim it is 0. When the drag is over but the aim is still on,
 * `t` and the label are left alone, so the last power stays readable.
 */
#include "throw/ChangeColorOnScale.h"

#include <charconv>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "throw/Lock.h"
#include "throw/ScalePower.h"

Instance<ChangeColorOnScale> ChangeColorOnScale::instance;

void ChangeColorOnScale::onCreate() { instance.claim(this); }

std::string ChangeColorOnScale::powerText(double power) {
    // The shortest text that reads back as the same number: a power rounded to two places never
    // shows a long tail of digits.
    char buf[32];  // room for any double's shortest form
    // to_chars writes no terminating zero, so the string must end at the pointer it returns.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, power).ptr);
}

void ChangeColorOnScale::show(double power) {
    if (Text* label = text.get())
        label->setText(powerText(power));
    else if (!m_toldNoLabel) {
        m_toldNoLabel = true;
        Log::line("ChangeColorOnScale on " + object().path() + ": the field text names no label; the power is not shown");
    }
}

void ChangeColorOnScale::onFrame(float) {
    // If the callback below does not run, both stay false and the label shows 0.
    bool dragging = false, aiming = false;
    Lock::instance.use("ChangeColorOnScale", [&](Lock& l) {
        dragging = l.dragging;
        aiming = l.shoot;
    });
    if (dragging) {
        float length = 0;
        ScalePower::instance.use("ChangeColorOnScale", [&](ScalePower& bar) { length = bar.temp.z; });
        t = ScalePower::power(length);
        if (length <= 8.0f) t = 0;
        show(t);
    } else if (!aiming) {
        t = 0;
        show(t);
    }
}

REGISTER_COMPONENT(ChangeColorOnScale, field("t", &ChangeColorOnScale::t), field("text", &ChangeColorOnScale::text),
                   field("shoot", &ChangeColorOnScale::shoot));
