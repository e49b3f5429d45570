/*
 * Collects the fill options one at a time into a StatedFill, checking each value's range as it
 * arrives. settle then weighs them together: it picks the fill from the settings when --fill is
 * absent and refuses any setting the fill does not take. Each FillSetting pairs an option's name
 * with a pointer to the Fill member that says whether a fill takes it. That lets one loop check
 * --period, --char and --seed alike against the table from format::fills().
 */
#include "companion/fill_options.h"

#include <cstring>
#include <span>

#include "util/byte_size.h"

namespace companion {

namespace {

// A setting that goes with some fills only.
struct FillSetting {
    const char* option;
    // A member pointer, so `fill.*takes` reads the matching flag of any fill.
    bool format::Fill::*takes;
    bool stated;
};

std::string quoted(const char* value)
{
    return "'" + std::string(value) + "'";
}

bool take_fill(const char* value, const format::Fill*& fill, std::string& error)
{
    const format::Fill* named = format::fill_named(value);
    if (named == nullptr) {
        error = "--fill takes " + format::fill_names(", ", " or ") + ", not " + quoted(value);
        return false;
    }
    // Naming the same fill twice passes; only two different fills clash.
    if (fill != nullptr && fill != named) {
        error = "--fill is stated twice, as " + std::string(fill->name) + " and as " + named->name;
        return false;
    }
    fill = named;
    return true;
}

bool take_number(const char* option, const char* value, std::uint64_t least, std::uint64_t largest,
                 std::uint64_t& number, std::string& error)
{
    // The number must parse, be no larger than `largest` and be at least `least`. For example,
    // "--period 0" fails because it is below 1.
    if (util::parse_whole_number(value, largest, number) && number >= least)
        return true;
    error = std::string(option) + " takes a whole number from " + std::to_string(least) + " to " +
            std::to_string(largest) + ", not " + quoted(value);
    return false;
}

// The one fill that takes every setting stated; null when none does, or
// more than one.
const format::Fill* fill_taking_all(std::span<const FillSetting> settings)
{
    const format::Fill* only = nullptr;
    for (const format::Fill& fill : format::fills()) {
        bool takes_all = true;
        for (const FillSetting& setting : settings)
            takes_all = takes_all && (!setting.stated || fill.*setting.takes);
        // A second match returns null at once, so an ambiguous set of settings counts as naming no
        // fill. settle then refuses the first stated setting.
        if (takes_all && only != nullptr)
            return nullptr;
        if (takes_all)
            only = &fill;
    }
    return only;
}

std::string goes_with(const FillSetting& setting)
{
    return std::string(setting.option) + " goes with --fill " + fills_taking(setting.takes) + " only";
}

} // namespace

std::string fills_taking(bool format::Fill::*takes)
{
    std::string names;
    for (const format::Fill& fill : format::fills())
        if (fill.*takes)
            names += (names.empty() ? "" : " or ") + std::string(fill.name);
    return names;
}

bool FillOptions::take(FillOption option, const char* value, std::string& error)
{
    std::uint64_t number = 0;
    switch (option) {
    case FillOption::fill:
        return take_fill(value, taken_.fill, error);
    case FillOption::period:
        // The cap of UINT32_MAX keeps the cast below from cutting the number.
        if (!take_number("--period", value, 1, UINT32_MAX, number, error))
            return false;
        taken_.letter_period = static_cast<std::uint32_t>(number);
        return true;
    case FillOption::character:
        if (!take_number("--char", value, 0, 255, number, error))
            return false;
        taken_.fill_byte = static_cast<unsigned char>(number);
        return true;
    case FillOption::checkpoints:
        if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0) {
            error = "--checkpoints takes on or off, not " + quoted(value);
            return false;
        }
        // As with every setting but --fill, a repeat replaces the earlier value.
        taken_.checkpoints = std::strcmp(value, "on") == 0;
        return true;
    case FillOption::seed:
        if (!take_number("--seed", value, 0, UINT64_MAX, number, error))
            return false;
        taken_.seed = number;
        return true;
    }
    return false;
}

bool FillOptions::settle(StatedFill& stated, std::string& error) const
{
    const FillSetting settings[] = {
        {"--period", &format::Fill::takes_letter_period, taken_.letter_period.has_value()},
        {"--char", &format::Fill::takes_fill_byte, taken_.fill_byte.has_value()},
        {"--seed", &format::Fill::takes_seed, taken_.seed.has_value()},
    };
    // Every taken value is copied; only the fill may be replaced below.
    stated = taken_;
    // Without --fill, the settings name the fill: the one that takes them.
    if (stated.fill == nullptr && (settings[0].stated || settings[1].stated || settings[2].stated))
        stated.fill = fill_taking_all(settings);
    for (const FillSetting& setting : settings) {
        // This catches both a setting that no single fill takes and one that the named fill does
        // not take.
        if (setting.stated && (stated.fill == nullptr || !(stated.fill->*setting.takes))) {
            error = goes_with(setting);
            return false;
        }
    }
    // An unset optional compares unequal to false, so only an explicit "--checkpoints off" is
    // refused.
    if (stated.fill != nullptr && stated.checkpoints == false && stated.fill->always_has_checkpoints) {
        error = "--checkpoints off does not go with --fill " + std::string(stated.fill->name) +
                ": its sections always start with one";
        return false;
    }
    return true;
}

} // namespace companion
