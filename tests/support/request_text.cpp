/*
 * Turns a checker's or writer's parsed request into one line of words so that tests can compare
 * what each program made of the same command line. The checker prints only the settings its has_
 * flags mark as stated. The writer prints its fill, checkpoints and size every time, unless it
 * returns early for help or version. Both then end with the same tail from output_words, so the
 * two descriptions line up word for word.
 */
#include "tests/support/request_text.h"

#include "generate/fills.h"

namespace {

// The word is the name that format::fill_of gives for the mode, so it reads the same for both
// programs.
std::string fill_word(format::FillMode mode)
{
    return " fill=" + std::string(format::fill_of(mode).name);
}

std::string checkpoints_word(bool checkpoints)
{
    // The writer passes its checkpoints value every time, while the checker calls this only when
    // checkpoints were stated.
    return checkpoints ? " checkpoints=on" : " checkpoints=off";
}

// What both programs take alike, after the settings.
std::string output_words(bool json, const char* plot_path, bool help, bool version, companion::ProgressWish progress)
{
    // The words come in a fixed order: json, plot, help, version, then the progress wish. A
    // progress wish other than quiet or always adds nothing.
    std::string text = json ? " json" : "";
    if (plot_path != nullptr)
        text += " plot=" + std::string(plot_path);
    text += help ? " help" : "";
    text += version ? " version" : "";
    if (progress == companion::ProgressWish::quiet)
        text += " quiet";
    if (progress == companion::ProgressWish::always)
        text += " progress";
    return text;
}

} // namespace

std::string describe(const check::CheckRequest& request)
{
    const check::StatedSettings& stated = request.stated;
    // A null path reads as "(none)", since building a std::string from a null pointer is not
    // allowed.
    std::string text = "file=" + std::string(request.path ? request.path : "(none)");
    if (stated.has_fill_mode)
        text += fill_word(stated.fill_mode);
    if (stated.has_letter_period)
        text += " period=" + std::to_string(stated.letter_period);
    if (stated.has_fill_byte)
        text += " char=" + std::to_string(stated.fill_byte);
    if (stated.has_checkpoints)
        text += checkpoints_word(stated.checkpoints);
    if (stated.has_size)
        text += " size=" + std::to_string(stated.size);
    if (stated.has_tag)
        text += " tag=" + std::to_string(stated.tag);
    text += request.list_all ? " all" : "";
    text += request.cached ? " cached" : "";
    // The checker's own words, all and cached, come before the shared tail.
    return text + output_words(request.json, request.plot_path, request.help, request.version, request.progress);
}

std::string describe(const writer::WriteRequest& request)
{
    std::string text = "file=" + std::string(request.path ? request.path : "(none)");
    // With help or version, only the file and those words are printed, and json and plot are
    // dropped. For example, a null path with help gives "file=(none) help".
    if (request.help || request.version)
        return text + output_words(false, nullptr, request.help, request.version, request.progress);
    text += fill_word(request.fill_mode);
    // A period of 0 counts as none and prints no word.
    if (request.letter_period != 0)
        text += " period=" + std::to_string(request.letter_period);
    // The char word appears only for fills that take a byte, whatever fill_byte holds.
    if (format::fill_of(request.fill_mode).takes_fill_byte)
        text += " char=" + std::to_string(request.fill_byte);
    if (request.seed.has_value())
        text += " seed=" + std::to_string(*request.seed);
    text += checkpoints_word(request.checkpoints);
    // size=free replaces the number, so a free size never shows a count.
    text += request.size_free ? " size=free" : " size=" + std::to_string(request.size);
    text += request.force ? " force" : "";
    // Help and version pass as false here because the early return above has already dealt with
    // them.
    return text + output_words(request.json, request.plot_path, false, false, request.progress);
}
