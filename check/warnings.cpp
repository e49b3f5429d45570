/*
 * Builds the notes a check prints beside its verdict. The first note comes when the layout has a
 * nonzero size and its fill writes one byte value throughout. Then, only when no size was stated,
 * a second note says how the file's length will be judged.
 */
#include "check/warnings.h"

#include "generate/fills.h"

namespace check {

namespace {

// One byte value throughout, but for the checkpoints: a medium that lost
// data to that byte looks intact.
bool constant_fill(const format::FileLayout& layout)
{
    const format::Fill& fill = format::fill_of(layout.fill_mode);
    // A letter period at least as long as a section keeps one letter across the whole section. For
    // example, a period of 4096 with a section size of 4096 counts as constant.
    return fill.one_value || (fill.takes_letter_period && layout.letter_period >= layout.section_size);
}

} // namespace

std::vector<Warning> warnings_for(const ExpectedFile& expected, const StatedSettings& stated)
{
    std::vector<Warning> warnings;
    if (expected.layout.file_size > 0 && constant_fill(expected.layout))
        warnings.push_back({"constant_fill", "a fill of one byte value cannot show data a medium lost to that byte: "
                                             "such blocks read as intact"});
    if (stated.has_size)
        return warnings;
    const format::FileLayout& layout = expected.layout;
    const bool marked = format::fill_of(layout.fill_mode).settings_shown == format::SettingsShown::by_block_marks;
    // Without block marks, nothing records the intended length. With marks, a set_size of 0 is
    // read as written until the volume was full.
    if (!marked)
        warnings.push_back({"size_not_stated", "the size was not stated (--size): a file cut short at a section "
                                               "boundary looks whole"});
    else if (layout.set_size == 0)
        warnings.push_back({"size_until_full", "the marks say the file was written until the volume was full: its "
                                               "length as found is taken for its size"});
    return warnings;
}

} // namespace check
