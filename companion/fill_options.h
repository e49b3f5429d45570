// The options that state a file's fill, read alike by both companions:
// --fill NAME, --period N, --char N and --checkpoints on|off. A setting that
// only one fill takes states that fill as well; a --fill that contradicts a
// setting is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generate/fills.h"

namespace companion {

struct StatedFill {
    // The fill --fill names or the settings imply; null when nothing states
    // one.
    const format::Fill* fill = nullptr;
    std::optional<std::uint32_t> letter_period;
    std::optional<unsigned char> fill_byte;
    std::optional<bool> checkpoints;
    // The seed a run's tag is made from.
    std::optional<std::uint64_t> seed;
};

enum class FillOption { fill, period, character, checkpoints, seed };

class FillOptions {
public:
    // Takes one option and its value; false with `error` saying what the
    // option takes.
    bool take(FillOption option, const char* value, std::string& error);

    // Once every option is taken: the fill they state together; false with
    // `error` when they contradict each other.
    bool settle(StatedFill& stated, std::string& error) const;

private:
    StatedFill taken_;
};

// The names of the fills that `takes` a setting, for messages: "alphabet",
// "zero or char".
std::string fills_taking(bool format::Fill::*takes);

} // namespace companion
