// The random fill's sections: each laid anew, as its bytes depend on its
// place and share nothing with the section before.
#include "generate/random_fill.h"
#include "generate/section_builder.h"
#include "generate/section_fills.h"

namespace format {

char* lay_random(SectionBuilder& builder, const SectionRequest& section)
{
    const FileLayout& layout = builder.layout;
    const RandomFillParameters fill{layout.tag, layout.set_size, layout.file_number, layout.file_start};
    fill_random(fill, section.offset, section.length, builder.buffer);
    return builder.buffer;
}

} // namespace format
