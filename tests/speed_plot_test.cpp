// The picture and the summary line: the SVG read back by an XML parser
// (one point a region, bands where the marks are, nothing from outside,
// any file name), the figures of the line, and numbers that do not change
// with the locale.
#include "speed/speed_plot.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "speed/speed_figures.h"
#include "speed/xml_text.h"
#include "tests/support/svg_reading.h"

using namespace speed;

namespace {

// Every field but the name is fixed, so the cases differ only in the name; the size of 2,560,000
// is what the title test expects to read back as "2,560,000 bytes".
speed::PlotCaption caption_named(std::string_view name)
{
    speed::PlotCaption caption;
    caption.name = name;
    caption.size = 2560000;
    caption.settings = "alphabet fill, letter period 10,000";
    caption.verdict = "damaged";
    caption.program = "filegen-check";
    caption.direction = "read";
    return caption;
}

// 2,560,000 bytes in regions of 10,000 read at 1 MB/s, but region 100 at
// 0.25 MB/s; `marked` regions get `mark`.
speed::RegionRecord record_with(const std::vector<std::size_t>& marked, RegionMark mark)
{
    speed::RegionRecord record = speed::RegionRecord::of_size(2560000);
    // The loop lays REGION_COUNT regions of 10,000 bytes over the 2,560,000: most take 0.01 s
    // (1,000,000 bytes/s), and region 100 takes 0.04 s (250,000 bytes/s).
    for (std::uint64_t region = 0; region < speed::REGION_COUNT; ++region)
        record.add_time(region * 10000, 10000, region == 100 ? 0.04 : 0.01);
    // Each mark covers one byte, 17 bytes into its region, so a band must widen to the whole
    // region that holds it; the band test expects offsets and lengths in multiples of 10,000.
    for (const std::size_t region : marked)
        record.mark(region * 10000 + 17, 1, mark);
    return record;
}

TEST(SpeedFigures, TellTheSlowestTheAverageAndTheFastest)
{
    const speed::SpeedFigures figures = speed_figures(record_with({}, speed::MARK_DAMAGED).regions());
    ASSERT_TRUE(figures.timed);
    EXPECT_DOUBLE_EQ(figures.minimum, 250000);
    EXPECT_DOUBLE_EQ(figures.maximum, 1000000);
    // The average is total bytes over total time rather than a mean of the speeds: 255 × 0.01 s +
    // 0.04 s = 2.59 s, so 2,560,000 / 2.59 ≈ 988,417 bytes/s, printed as 1.0 MB/s.
    EXPECT_NEAR(figures.average, 2560000 / 2.59, 1e-3);
    EXPECT_EQ(figures.slowest.offset, 1000000u);
    // The slowest region is 100, at 100 × 10,000 = 1,000,000; its 250,000 bytes/s shows with one
    // decimal as 0.3 MB/s.
    EXPECT_EQ(speed::speed_summary(figures),
              "minimum 0.3 MB/s, average 1.0 MB/s, maximum 1.0 MB/s; slowest from offset 1,000,000 to 1,010,000");

    // Regions nothing was read from have no speed; nothing read, no line.
    speed::RegionRecord partly = speed::RegionRecord::of_size(2560000);
    // One region of 10,000 bytes read in 0.5 s gives 20,000 bytes/s, which is both the minimum and
    // the maximum because untimed regions are skipped.
    partly.add_time(50000, 10000, 0.5);
    const speed::SpeedFigures one = speed_figures(partly.regions());
    EXPECT_DOUBLE_EQ(one.minimum, 20000);
    EXPECT_DOUBLE_EQ(one.maximum, 20000);
    EXPECT_EQ(speed::speed_summary(speed::speed_figures(speed::RegionRecord::of_size(2560000).regions())), "");
}

// Markup characters become entity references and well-formed UTF-8 passes unchanged. Bytes that
// are not valid UTF-8, along with control bytes, NUL and DEL, become backslash-x escapes. A
// backslash is doubled, so an escape cannot be mistaken for part of the name.
TEST(XmlText, KeepsTheSvgValidWhateverTheName)
{
    // The case with a NUL is built with its length of 24, because a C string would end at the NUL.
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {"big.dat", "big.dat"},
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"latin1 caf\xe9.dat", "latin1 caf\\xe9.dat"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"not a character \xef\xbf\xbf", "not a character \\xef\\xbf\\xbf"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
        {std::string("nul \0 tab \t line \n del \x7f", 24), "nul \\x00 tab \\x09 line \\x0a del \\x7f"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(speed::xml_text(c.name), c.text) << c.name;
}

// A stream of 300,000 bytes in regions that started at 1,000: merged
// to 2,000, 150 of them.
speed::RegionRecord stream_record()
{
    speed::RegionRecord record = speed::RegionRecord::of_stream(1000);
    record.add_time(0, 300000, 1.0);
    // end_at gives the stream its length of 300,000, which size() then reports to the plot.
    record.end_at(300000);
    return record;
}

// The expected counts are one point per region: 256 regions of 10,000, five one-byte regions, 150
// stream regions, and none for an empty file, which still needs its single speed line.
TEST(SpeedPlot, IsOneSelfContainedSvgWithAPointPerRegion)
{
    const struct {
        const char* name;
        speed::RegionRecord record;
        std::size_t points;
    } cases[] = {
        {"a file", record_with({}, speed::MARK_DAMAGED), 256},
        {"a file of five bytes", speed::RegionRecord::of_size(5), 5},
        {"a stream", stream_record(), 150},
        {"an empty file", speed::RegionRecord::of_size(0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = speed::speed_plot_svg(c.record.regions(), c.record.size(), caption_named("big.dat"));
        std::vector<SvgElement> elements;
        ASSERT_TRUE(parse_svg(svg, elements));
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements[0].name, "svg");
        EXPECT_EQ(elements[0].attribute("width"), "1000");
        for (const SvgElement& element : elements) {
            EXPECT_NE(element.name, "script");
            EXPECT_NE(element.name, "image");
            EXPECT_NE(element.name, "use");
            for (const auto& [key, value] : element.attributes) {
                EXPECT_EQ(key.find("href"), std::string::npos) << element.name;
                // rfind at position 0 matches only at the start of the name, so this rejects
                // attributes that begin with "on" without catching names that merely contain it.
                EXPECT_EQ(key.rfind("on", 0), std::string::npos) << element.name << " " << key;
                EXPECT_EQ(value.find("url("), std::string::npos) << element.name;
            }
        }
        const std::vector<SvgElement> lines = of_class(elements, "speed");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(polyline_points(lines[0].attribute("points")).size(), c.points);
    }
}

// A band's x is left + width × offset / 2,560,000. For region 40 that is offset 400,000, so x =
// left + width × 0.15625. Neighbouring marked regions such as 40 to 42 merge into one band with a
// data-length of 30,000.
TEST(SpeedPlot, DrawsBandsWhereTheRegionsAreMarked)
{
    const struct {
        const char* name;
        std::vector<std::size_t> marked;
        RegionMark mark;
        const char* kind;
        // Bands as the first region and the count of regions.
        std::vector<std::pair<std::size_t, std::size_t>> bands;
    } cases[] = {
        {"one damaged region", {40}, speed::MARK_DAMAGED, "damaged", {{40, 1}}},
        {"neighbours are one band", {40, 41, 42, 90}, speed::MARK_MISPLACED, "misplaced", {{40, 3}, {90, 1}}},
        {"at both ends", {0, 255}, speed::MARK_UNREADABLE, "unreadable", {{0, 1}, {255, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = speed::speed_plot_svg(record_with(c.marked, c.mark).regions(), 2560000, caption_named("f"));
        std::vector<SvgElement> elements;
        ASSERT_TRUE(parse_svg(svg, elements));
        const std::vector<SvgElement> areas = of_class(elements, "plot-area");
        ASSERT_EQ(areas.size(), 1u);
        const double left = areas[0].number("x");
        const double width = areas[0].number("width");

        const std::vector<SvgElement> bands = of_class(elements, c.kind);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const std::uint64_t offset = c.bands[i].first * 10000;
            const std::uint64_t length = c.bands[i].second * 10000;
            EXPECT_EQ(bands[i].attribute("data-offset"), std::to_string(offset));
            EXPECT_EQ(bands[i].attribute("data-length"), std::to_string(length));
            EXPECT_NEAR(bands[i].number("x"), left + width * static_cast<double>(offset) / 2560000, 0.05);
            EXPECT_NEAR(bands[i].number("width"), width * static_cast<double>(length) / 2560000, 0.1);
        }
        // Only the kind that was marked may draw bands; the other two classes must be absent.
        for (const char* other : {"damaged", "misplaced", "unreadable"}) {
            if (std::string(other) != c.kind) {
                EXPECT_TRUE(of_class(elements, other).empty()) << other;
            }
        }
    }
}

// The parsed title must show the invalid bytes as escapes, the markup back as plain characters
// after the parse, the valid UTF-8 unchanged, and the size with thousands separators.
TEST(SpeedPlot, ShowsTheNameItWasGivenEvenWhenItIsNotUtf8)
{
    const std::string name = "odd \xff\xfe <&> \xc3\xa9.dat";
    const std::string svg = speed::speed_plot_svg(record_with({}, speed::MARK_DAMAGED).regions(), 2560000, caption_named(name));
    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(svg, elements)) << svg.substr(0, 600);
    bool titled = false;
    for (const SvgElement& element : elements)
        titled = titled || element.text == "odd \\xff\\xfe <&> \xc3\xa9.dat, 2,560,000 bytes";
    EXPECT_TRUE(titled);
}

TEST(SpeedPlot, IsTheSameWhateverTheLocale)
{
    const speed::RegionRecord record = record_with({7}, speed::MARK_DAMAGED);
    const std::string in_c = speed::speed_plot_svg(record.regions(), 2560000, caption_named("f"));
    const std::string summary = speed::speed_summary(speed::speed_figures(record.regions()));
    const char* chosen = nullptr;
    // The first locale with a decimal comma that setlocale accepts is used; when none is installed
    // the locale stays "C" and the test skips.
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"})
        if ((chosen = std::setlocale(LC_ALL, locale)) != nullptr)
            break;
    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed; on Debian make de_DE.UTF-8 with: sudo sed -i "
                        "'s/^# *\\(de_DE.UTF-8 UTF-8\\)/\\1/' /etc/locale.gen && sudo locale-gen";
    const std::string in_locale = speed::speed_plot_svg(record.regions(), 2560000, caption_named("f"));
    const std::string summary_in_locale = speed::speed_summary(speed::speed_figures(record.regions()));
    // "C" is restored before the EXPECTs, so a failing comparison does not leave the comma locale
    // to the tests that follow.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(in_locale, in_c);
    EXPECT_EQ(summary_in_locale, summary);
}

} // namespace
