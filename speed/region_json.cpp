/*
 * Writes each region as one JSON object inside the array "regions", in the order the vector holds
 * them.
 */
#include "speed/region_json.h"

namespace speed {

void write_regions(text::JsonWriter& json, const std::vector<Region>& regions, const char* bytes_key, bool marks)
{
    json.begin_array("regions");
    for (const Region& region : regions) {
        json.begin_object();
        json.number("offset", region.offset);
        json.number("length", region.length);
        json.number(bytes_key, region.bytes);
        json.real("seconds", region.seconds);
        if (region.timed())
            json.number("bytes_per_second", static_cast<std::uint64_t>(region.bytes_per_second() + 0.5));
        else
            json.null("bytes_per_second");
        // Without marks, the three flags are left out entirely rather than written as false.
        if (marks) {
            json.boolean("damaged", (region.marks & MARK_DAMAGED) != 0);
            json.boolean("misplaced", (region.marks & MARK_MISPLACED) != 0);
            json.boolean("unreadable", (region.marks & MARK_UNREADABLE) != 0);
        }
        json.end_object();
    }
    json.end_array();
}

} // namespace speed
