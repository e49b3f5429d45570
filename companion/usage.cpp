/*
 * Builds the shared parts of both companions' usage texts: the fill options, the size units, the
 * common options and a version line. The fill names and the fill that a lone setting chooses come
 * from the fill table, so the text follows it.
 */
#include "companion/usage.h"

#include "companion/fill_options.h"
#include "generate/fills.h"
#include "text/usage_text.h"

namespace companion {

std::string fill_usage()
{
    // These 30 spaces match the indent of size_units_usage's lines, so continued descriptions line
    // up under their first line.
    const std::string more(30, ' ');
    // Both separators are "|", giving a choice list in the form NAME|NAME.
    return text::option_line("--fill " + format::fill_names("|", "|"), "the fill") +
           text::option_line("--period N", "the letter period, 1 to 4294967295: the\n" + more +
                                               "letter advances every N bytes; alone, it\n" + more +
                                               "means --fill " + fills_taking(&format::Fill::takes_letter_period)) +
           text::option_line("--char N", "the fill byte, 0 to 255; alone, it means\n" + more + "--fill " +
                                             fills_taking(&format::Fill::takes_fill_byte)) +
           text::option_line("--seed N", "the random fill's tag made from N, 0 to\n" + more +
                                             "18446744073709551615, for a run to repeat;\n" + more +
                                             "alone, it means --fill " + fills_taking(&format::Fill::takes_seed)) +
           text::option_line("--checkpoints on|off", "whether sections start with a checkpoint");
}

std::string size_units_usage()
{
    return "                              K, M, G, T, P, KiB ... PiB: powers of 1024;\n"
           "                              KB ... PB, KD ... PD: powers of 1000;\n"
           "                              k, m, g, t: as K, M, G, T\n";
}

std::string common_usage()
{
    return "  --quiet                     no progress line\n"
           "  --progress                  a progress line for a file of any size, and\n"
           "                              off a console a plain line every few seconds\n"
           "  -h, --help                  show this text\n"
           "  --version                   show the version\n"
           "An option's value may also follow an equals sign: --size=5GB.\n";
}

std::string version_line(const char* program)
{
    // FILEGEN_VERSION must expand to a string literal, since it is joined to the text by literal
    // concatenation.
    return std::string(program) + " (filegen) " FILEGEN_VERSION "\n";
}

} // namespace companion
