/*
 * Checks Overlays::wrap against a painter with a fixed character width, so the expected line
 * breaks can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "app/Overlays.h"
#include "platform/ui/RecordingPainter.h"

// The recording painter measures 0.5 × size per character: at size 10, 5 px a character.
TEST(NoticeWrap, LinesFitTheCardAndLongPathsBreak) {
    RecordingPainter p;
    struct Case { const char* text; float width; std::vector<std::string> lines; };
    // A width of 50 holds 10 characters. The 21-character path is cut into 10, 10 and 1, and its
    // last "b" shares a line with "now".
    const Case cases[] = {
        {"kept aside as a file", 50, {"kept aside", "as a file"}},
        {"see /tmp/data/progress.db now", 50, {"see", "/tmp/data/", "progress.d", "b now"}},
        {"short", 100, {"short"}},
        {"", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = Overlays::wrap(p, c.text, 10, c.width);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& l : lines) EXPECT_LE(p.measureText(l, 10, false), c.width);
    }
}
