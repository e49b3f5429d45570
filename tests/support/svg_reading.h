// Pictures read back the way a viewer would: the SVG by an XML parser, its
// rendering by a PNG decoder.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    // The text directly inside it.
    std::string text;

    std::string attribute(const std::string& key) const;
    double number(const std::string& key) const;
};

// Every element of `svg`, in document order; a failure when it is not
// well-formed XML.
testing::AssertionResult parse_svg(const std::string& svg, std::vector<SvgElement>& elements);

// The elements of a class ("damaged", "speed", "plot-area").
std::vector<SvgElement> of_class(const std::vector<SvgElement>& elements, const std::string& kind);

// The points of a polyline's "points" attribute.
std::vector<std::pair<double, double>> polyline_points(const std::string& points);

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Three bytes a pixel, row by row.
    std::vector<unsigned char> pixels;

    const unsigned char* at(std::uint32_t x, std::uint32_t y) const { return &pixels[(y * width + x) * 3]; }
};

// Whether rsvg-convert is there to render SVG.
bool svg_renderer_available();

// `svg_path` rendered to a PNG at `png_path` and decoded.
testing::AssertionResult render_svg(const std::string& svg_path, const std::string& png_path, RgbImage& image);
