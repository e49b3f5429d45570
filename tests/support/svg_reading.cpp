/*
 * Parses SVG text with libxml2 into a flat list of SvgElement in document order, each element
 * before its children. Helpers pick elements by class and split polyline points. render_svg runs
 * rsvg-convert to make a PNG and decodes it with libpng's simplified API into 3-byte RGB pixels,
 * the layout RgbImage::at expects.
 */
#include "tests/support/svg_reading.h"

#include <cstdio>
#include <cstdlib>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <png.h>
#include <sstream>

std::string SvgElement::attribute(const std::string& key) const
{
    const auto found = attributes.find(key);
    // A missing attribute yields an empty string, so number() of a missing attribute is 0.
    return found == attributes.end() ? std::string() : found->second;
}

double SvgElement::number(const std::string& key) const
{
    // strtod reads up to the first character that is not part of a number, so "12.5px" gives 12.5,
    // and empty or non-numeric text gives 0.
    return std::strtod(attribute(key).c_str(), nullptr);
}

namespace {

std::string text_of(const xmlChar* text)
{
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

void collect(xmlNode* node, std::vector<SvgElement>& elements)
{
    // Non-element nodes such as comments and text are skipped, but the loop goes on to their
    // siblings.
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        SvgElement element;
        element.name = text_of(node->name);
        for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            // With inLine set to 1, entity references are resolved into the value. The returned
            // string is freed with xmlFree once it has been copied.
            xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
            element.attributes[text_of(attribute->name)] = text_of(value);
            xmlFree(value);
        }
        // Only direct text children are gathered; text inside nested elements belongs to those
        // elements.
        for (xmlNode* child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_TEXT_NODE)
                element.text += text_of(child->content);
        elements.push_back(element);
        // Each element is pushed before the recursion into its children, which gives pre-order.
        // The recursion is as deep as the element nesting.
        collect(node->children, elements);
    }
}

} // namespace

testing::AssertionResult parse_svg(const std::string& svg, std::vector<SvgElement>& elements)
{
    elements.clear();
    // No network, no entities from outside: the picture stands alone.
    xmlDoc* document = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "plot.svg", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) {
        const xmlError* error = xmlGetLastError();
        return testing::AssertionFailure() << "not well-formed XML: " << (error ? error->message : "(no message)");
    }
    collect(xmlDocGetRootElement(document), elements);
    // The elements hold copied strings, so the document can be freed right away.
    xmlFreeDoc(document);
    return testing::AssertionSuccess();
}

std::vector<SvgElement> of_class(const std::vector<SvgElement>& elements, const std::string& kind)
{
    std::vector<SvgElement> found;
    for (const SvgElement& element : elements)
        if (element.attribute("class") == kind)
            found.push_back(element);
    return found;
}

std::vector<std::pair<double, double>> polyline_points(const std::string& points)
{
    std::vector<std::pair<double, double>> parsed;
    std::istringstream stream(points);
    for (std::string point; stream >> point;) {
        // Each space-separated token is split at its first comma, so "10,20 30.5,40" gives (10,20)
        // and (30.5,40). A token without a comma makes comma npos. substr(0, npos) is then the
        // whole token, and npos + 1 wraps to 0, so "5" gives (5,5).
        const std::size_t comma = point.find(',');
        parsed.emplace_back(std::strtod(point.substr(0, comma).c_str(), nullptr),
                            std::strtod(point.substr(comma + 1).c_str(), nullptr));
    }
    return parsed;
}

bool svg_renderer_available()
{
    // The result is 0 only when the shell's command -v finds rsvg-convert.
    return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
}

testing::AssertionResult render_svg(const std::string& svg_path, const std::string& png_path, RgbImage& image)
{
    // The paths are wrapped in single quotes for the shell. The white background makes transparent
    // parts render white.
    const std::string command = "rsvg-convert --background-color=white -o '" + png_path + "' '" + svg_path + "'";
    if (std::system(command.c_str()) != 0)
        return testing::AssertionFailure() << "rsvg-convert failed on " << svg_path;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, png_path.c_str()) == 0)
        return testing::AssertionFailure() << "cannot read " << png_path << ": " << png.message;
    // The format is set after begin_read, so that finish_read converts the pixels to 3 bytes each,
    // with no alpha channel.
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    // With RGB set, this is width times height times 3; for example, 100 by 50 pixels needs 15000
    // bytes.
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 packs the rows with no padding between them, matching at().
    const bool decoded = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    if (!decoded)
        return testing::AssertionFailure() << "cannot decode " << png_path;
    return testing::AssertionSuccess();
}
