// The companions' progress line: its parts, and the parts dropped from its
// end to fit the console.
#include <gtest/gtest.h>

#include <string>

#include "companion/progress_line.h"

namespace {

TEST(ProgressText, DropsItsLastPartsToFitTheConsole)
{
    const std::string full = "wrote 500,000,000 bytes   50%  250.0 MB/s  0:00:02 left";
    struct {
        int width;
        std::string text;
    } cases[] = {
        {0, full},
        {200, full},
        {static_cast<int>(full.size()) + 1, full},
        {static_cast<int>(full.size()), "wrote 500,000,000 bytes   50%  250.0 MB/s"},
        {40, "wrote 500,000,000 bytes   50%"},
        {25, "wrote 500,000,000 bytes"},
        {10, "wrote 500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companion::progress_text({"wrote", 500000000, 1000000000, 250e6, 2.0}, c.width), c.text)
            << "width " << c.width;
}

TEST(ProgressText, LeavesOutWhatIsNotKnown)
{
    const struct {
        companion::ProgressFigures figures;
        std::string text;
    } cases[] = {
        // A stream: no total, so no percent and no time left.
        {{"checked", 12345678, std::nullopt, 100e6, std::nullopt}, "checked 12,345,678 bytes  100.0 MB/s"},
        // Before there is a speed.
        {{"checked", 0, 1000, 0, std::nullopt}, "checked 0 bytes    0%"},
        // The last line, which tells no time left.
        {{"wrote", 1000, 1000, 1e6, std::nullopt}, "wrote 1,000 bytes  100%  1.0 MB/s"},
        {{"wrote", 0, 0, 0, std::nullopt}, "wrote 0 bytes  100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companion::progress_text(c.figures, 0), c.text);
}

} // namespace
