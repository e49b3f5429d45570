// filegen-check --plot: the picture of a damaged copy read back by an XML
// parser (a point a region, bands where the test model says the damage
// lies, the same regions as the JSON report), rendered by rsvg-convert to
// pixels that show the band; and what happens to the picture's file when
// the check cannot be made.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/svg_reading.h"
#include "tests/support/temporary_directory.h"

namespace {

constexpr std::uint64_t SIZE = 25600000;
constexpr std::uint64_t SECTION = 1000000;
const FillChoice LETTERS{FillKind::alphabet, 10000, 0, true};

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct Span {
    std::uint64_t offset;
    std::uint64_t length;
    std::uint64_t end() const { return offset + length; }
};

// Where `found` differs from `expected`, in runs.
std::vector<Span> differing_runs(const std::string& expected, const std::string& found)
{
    std::vector<Span> runs;
    for (std::uint64_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == found[i])
            continue;
        if (!runs.empty() && runs.back().end() == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

struct Band {
    Span span;
    double x;
    double width;
};

std::vector<Band> bands_of(const std::vector<SvgElement>& elements, const std::string& kind)
{
    std::vector<Band> bands;
    for (const SvgElement& band : of_class(elements, kind))
        bands.push_back({{std::stoull(band.attribute("data-offset")), std::stoull(band.attribute("data-length"))},
                         band.number("x"),
                         band.number("width")});
    return bands;
}

// Every run lies within a band, and every band holds a run and reaches no
// further from it than a region: the bands sit where the damage is.
void expect_bands_at(const std::vector<Band>& bands, const std::vector<Span>& runs)
{
    const std::uint64_t region = SIZE / 256;
    for (const Span& run : runs) {
        bool covered = false;
        for (const Band& band : bands)
            covered = covered || (band.span.offset <= run.offset && run.end() <= band.span.end());
        EXPECT_TRUE(covered) << "nothing drawn at the damage from " << run.offset;
    }
    for (const Band& band : bands) {
        std::uint64_t first = UINT64_MAX;
        std::uint64_t last = 0;
        for (const Span& run : runs) {
            if (run.offset < band.span.end() && band.span.offset < run.end()) {
                first = std::min(first, run.offset);
                last = std::max(last, run.end());
            }
        }
        ASSERT_NE(first, UINT64_MAX) << "a band without damage at " << band.span.offset;
        EXPECT_LT(first - band.span.offset, region) << "band at " << band.span.offset;
        EXPECT_LT(band.span.end() - last, region) << "band at " << band.span.offset;
    }
}

class PlotOfADamagedCopy : public testing::Test {
protected:
    void SetUp() override
    {
        expected_ = expected_file(SIZE, LETTERS);
        std::string bytes = expected_;
        // One byte, a run of 5,000 bytes across a section start, the last
        // byte; and sections 17 and 21 swapped.
        bytes[3000017] = '#';
        for (std::uint64_t i = 11997000; i < 12002000; ++i)
            bytes[i] = '~';
        bytes[SIZE - 1] = '#';
        damage_runs_ = differing_runs(expected_, bytes);
        bytes.replace(17 * SECTION, SECTION, expected_, 21 * SECTION, SECTION);
        bytes.replace(21 * SECTION, SECTION, expected_, 17 * SECTION, SECTION);
        all_runs_ = differing_runs(expected_, bytes);
        std::ofstream(directory_.file("copy.dat"), std::ios::binary) << bytes;
    }

    TemporaryDirectory directory_;
    std::string expected_;
    std::vector<Span> damage_runs_;
    std::vector<Span> all_runs_;
};

TEST_F(PlotOfADamagedCopy, DrawsTheSpeedOfEveryRegionAndBandsWhereTheDamageIs)
{
    const std::string plot = directory_.file("speed.svg");
    const ProgramOutcome checked = run_checker({"--plot", plot, directory_.file("copy.dat")});
    ASSERT_EQ(checked.status, ExitStatus::exited(1)) << checked.output << checked.error;
    EXPECT_EQ(checked.error, "");
    std::vector<std::string> lines;
    EXPECT_TRUE(report_without_timing(checked.output, lines));
    EXPECT_NE(checked.output.find("\nspeed:     minimum "), std::string::npos) << checked.output;

    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(read_file(plot), elements));
    const std::vector<SvgElement> line = of_class(elements, "speed");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(polyline_points(line[0].attribute("points")).size(), 256u);
    ASSERT_EQ(of_class(elements, "average").size(), 1u);
    EXPECT_TRUE(of_class(elements, "unreadable").empty());

    // The damaged bands hold every differing byte, the swapped sections'
    // too; the misplaced ones are the two sections.
    expect_bands_at(bands_of(elements, "damaged"), all_runs_);
    expect_bands_at(bands_of(elements, "misplaced"),
                    {{17 * SECTION, SECTION}, {21 * SECTION, SECTION}});

    // Drawn where their offsets say.
    const std::vector<SvgElement> area = of_class(elements, "plot-area");
    ASSERT_EQ(area.size(), 1u);
    for (const Band& band : bands_of(elements, "damaged"))
        EXPECT_NEAR(band.x, area[0].number("x") + area[0].number("width") * static_cast<double>(band.span.offset) / SIZE,
                    0.05);
}

TEST_F(PlotOfADamagedCopy, JsonReportCarriesTheSameRegions)
{
    const std::string plot = directory_.file("speed.svg");
    const ProgramOutcome checked = run_checker({"--json", "--plot", plot, directory_.file("copy.dat")});
    ASSERT_EQ(checked.status, ExitStatus::exited(1)) << checked.error;
    const nlohmann::json report = nlohmann::json::parse(checked.output);
    const nlohmann::json& regions = report.at("regions");
    ASSERT_EQ(regions.size(), 256u);

    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(read_file(plot), elements));
    const std::vector<Band> bands = bands_of(elements, "damaged");
    std::uint64_t at = 0;
    std::uint64_t bytes_read = 0;
    for (const nlohmann::json& region : regions) {
        const std::uint64_t offset = region.at("offset");
        const std::uint64_t length = region.at("length");
        EXPECT_EQ(offset, at);
        at += length;
        bytes_read += region.at("bytes_read").get<std::uint64_t>();
        bool in_band = false;
        for (const Band& band : bands)
            in_band = in_band || (band.span.offset <= offset && offset + length <= band.span.end());
        EXPECT_EQ(region.at("damaged").get<bool>(), in_band) << "region at " << offset;
        EXPECT_FALSE(region.at("unreadable").get<bool>());
        EXPECT_TRUE(region.at("bytes_per_second").is_number()) << "region at " << offset;
    }
    EXPECT_EQ(at, SIZE);
    EXPECT_EQ(bytes_read, SIZE);
}

// The rendering's pixels: a column through the middle of a band is tinted
// with the damage's red along the plot's height, a column far from any
// damage is not.
TEST_F(PlotOfADamagedCopy, RendersToPixelsThatShowTheBand)
{
    if (!svg_renderer_available())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
    const std::string plot = directory_.file("speed.svg");
    ASSERT_EQ(run_checker({"--plot", plot, directory_.file("copy.dat")}).status, ExitStatus::exited(1));
    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(read_file(plot), elements));
    const std::vector<SvgElement> area = of_class(elements, "plot-area");
    ASSERT_EQ(area.size(), 1u);
    RgbImage image;
    ASSERT_TRUE(render_svg(plot, directory_.file("speed.png"), image));
    ASSERT_EQ(image.width, 1000u);

    const double left = area[0].number("x");
    const double width = area[0].number("width");
    const auto top = static_cast<std::uint32_t>(area[0].number("y")) + 2;
    const auto bottom = static_cast<std::uint32_t>(area[0].number("y") + area[0].number("height")) - 2;
    // The share of the column's pixels in the plot that are red-tinted.
    const auto column_share = [&](std::uint32_t x) {
        std::uint32_t reddish = 0;
        for (std::uint32_t y = top; y < bottom; ++y) {
            const unsigned char* pixel = image.at(x, y);
            if (pixel[0] > 200 && pixel[0] > pixel[1] + 40 && pixel[0] > pixel[2] + 40)
                ++reddish;
        }
        return static_cast<double>(reddish) / (bottom - top);
    };
    // The reddest of the columns within a pixel of the offset's: the speed
    // line may cross one of a band's columns steeply where the speed
    // changes there, as timed on a busy machine, and not all of them.
    const auto reddish_share = [&](std::uint64_t offset) {
        const auto x = static_cast<std::uint32_t>(left + width * static_cast<double>(offset) / SIZE);
        return std::max({column_share(x - 1), column_share(x), column_share(x + 1)});
    };
    // The band of the run across 12,000,000 is two regions wide, 7 pixels;
    // most of its column is red.
    EXPECT_GT(reddish_share(12000000), 0.5);
    EXPECT_GT(reddish_share(3000017), 0.5);
    EXPECT_EQ(reddish_share(8000000), 0.0);
    EXPECT_EQ(reddish_share(15000000), 0.0);
}

TEST(CheckPlot, OfAStreamHasTheRegionsItsLengthMade)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("stream.dat");
    std::ofstream(path, std::ios::binary) << expected_file(SIZE, LETTERS);
    const std::string plot = directory.file("stream.svg");
    const ProgramOutcome checked = run_checker_in_shell("\"$0\" - --plot \"$2\" < \"$1\"", {path, plot});
    ASSERT_EQ(checked.status, ExitStatus::exited(0)) << checked.output << checked.error;
    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(read_file(plot), elements));
    const std::vector<SvgElement> line = of_class(elements, "speed");
    ASSERT_EQ(line.size(), 1u);
    // Regions of 65,536 bytes merged in pairs until 256 of them hold it.
    EXPECT_EQ(polyline_points(line[0].attribute("points")).size(), SIZE / 131072 + 1);
}

// Whatever stops the check, the picture's file is left as it was: nothing
// made where there is nothing to draw, nothing written over.
TEST(CheckPlot, LeavesThePicturesFileAsItWasWhenTheCheckCannotBeMade)
{
    TemporaryDirectory directory;
    const std::string file = directory.file("big.dat");
    const std::string content = expected_file(3 * SECTION, LETTERS);
    std::ofstream(file, std::ios::binary) << content;
    const std::string stranger = directory.file("stranger.dat");
    std::string noise(100000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(stranger, std::ios::binary) << noise;
    const std::string kept = directory.file("kept.svg");
    std::ofstream(kept, std::ios::binary) << "an older picture";

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
        std::string picture;
        bool picture_left;
    } cases[] = {
        {"a directory that is not there", {"--plot", directory.file("none/p.svg"), file},
         "cannot write the picture " + directory.file("none/p.svg") + ": No such file or directory", "", false},
        {"the file checked", {"--plot", file, file},
         "the picture " + file + " would be written over the file it is of", "", false},
        {"not a file filegen writes", {"--plot", directory.file("new.svg"), stranger}, "does not look like", "",
         false},
        {"not a file filegen writes, a picture there", {"--plot", kept, stranger}, "does not look like",
         "an older picture", true},
        {"a file that is not there", {"--plot", directory.file("new.svg"), directory.file("none.dat")},
         "cannot open", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramOutcome checked = run_checker(c.arguments);
        EXPECT_EQ(checked.status, ExitStatus::exited(2));
        EXPECT_NE(checked.error.find(c.message), std::string::npos) << checked.error;
        const std::string& picture = c.arguments[1];
        EXPECT_EQ(std::filesystem::exists(picture), c.picture_left || picture == file);
        if (c.picture_left) {
            EXPECT_EQ(read_file(picture), c.picture);
        }
    }
    EXPECT_EQ(read_file(file), content);
}

} // namespace
