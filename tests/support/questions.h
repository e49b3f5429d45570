// The questions of the dialogue, each with the answers that reach it from
// the start and those that finish the run from it: the rows of the tests that
// send a signal or a key to the program while it waits there.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"

struct Question {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> os;
    std::vector<std::string> answers; // typed, each once the program waits, to reach the question
    std::string prompt;               // what the dialogue ends with while the question waits
    bool single_key;                  // read raw, one key
    std::vector<std::string> finish;  // typed from the question to the end of the run
    // The file those answers write, QUESTION_FILE_SIZE bytes; none when they end the
    // run with status 2 and no file.
    std::optional<FillChoice> written;
    friend void PrintTo(const Question& q, std::ostream* stream) { *stream << q.name; }
};

// The size the answers give; no multiple of 64 KiB, so the offer comes and
// "Y" keeps it.
inline constexpr std::uint64_t QUESTION_FILE_SIZE = 5000;

// Inline, so that they are ready when a test file's rows copy them.
namespace question_fills {

inline const FillChoice ZEROS{};
inline const FillChoice LETTERS_EVERY_10{FillKind::alphabet, 10, 0, true};
inline const FillChoice LETTERS_EVERY_7{FillKind::alphabet, 7, 0, true};
inline const FillChoice CHARACTER_65{FillKind::character, 0, 65, true};

} // namespace question_fills

inline const Question NAME{"Name", {}, {}, {}, "Caution, if the file exists it will be overwritten: ", false,
                    {"out.dat\r", "5000\r", "Y", "1", "N", "Y"}, question_fills::ZEROS};
inline const Question SIZE{"Size", {"out.dat"}, {}, {}, " to be?\n", false, {"5000\r", "Y", "1", "N", "Y"}, question_fills::ZEROS};
inline const Question ALIGNMENT_OFFER{"AlignmentOffer", {"out.dat"}, {}, {"5000\r"},
                               "'D' to resize down to nex lower 64k size: ", true, {"Y", "1", "N", "Y"}, question_fills::ZEROS};
inline const Question FOUR_GIB_LIMIT{"FourGibLimit", {"out.dat"}, "WIN95", {"4294967296\r"},
                              "If this is OK, enter Y, else anything else to quit", true, {"N"}, std::nullopt};
// Any volume is smaller than the largest size a number can give; the file
// it leads to is the whole volume, so no row finishes that run.
inline const Question FREE_SPACE_CLAMP{"FreeSpaceClamp", {"out.dat"}, {}, {"99999999999999999999\r", "Y"},
                                "\n\n\t\t\tHit return to continue: ", false, {}, std::nullopt};
inline const Question FILL_MENU{"FillMenu", {"out.dat"}, {}, {"5000\r", "Y"}, "[1,2 or 3]?   ", true, {"1", "N", "Y"}, question_fills::ZEROS};
inline const Question PERIOD_CHANGE{"PeriodChange", {"out.dat"}, {}, {"5000\r", "Y", "2"}, "Do you wish to change it? Y/N ",
                             true, {"N", "Y"}, question_fills::LETTERS_EVERY_10};
inline const Question NEW_PERIOD{"NewPeriod", {"out.dat"}, {}, {"5000\r", "Y", "2", "Y"}, "\n\nInput the new value. ",
                          false, {"7\r", "Y"}, question_fills::LETTERS_EVERY_7};
inline const Question CHARACTER_VALUE{"CharacterValue", {"out.dat"}, {}, {"5000\r", "Y", "3"},
                               "enter a number from 0-255 and hit return key: ", false, {"65\r", "Y", "N", "Y"},
                               question_fills::CHARACTER_65};
inline const Question CHARACTER_CHECK{"CharacterCheck", {"out.dat"}, {}, {"5000\r", "Y", "3", "65\r"},
                               "Is this correct [Y/N]?  ", true, {"Y", "N", "Y"}, question_fills::CHARACTER_65};
inline const Question CHECKPOINTS{"Checkpoints", {"out.dat"}, {}, {"5000\r", "Y", "1"},
                           "Do you wish to eliminate the checkpoints?  [Y/N] ", true, {"N", "Y"}, question_fills::ZEROS};
inline const Question SUMMARY{"Summary", {"out.dat"}, {}, {"5000\r", "Y", "1", "N"},
                       "any other character will quit the program\n", true, {"Y"}, question_fills::ZEROS};


// Starts a run and answers its way to `question`; true once it waits there.
bool reach(TerminalSession& session, const Question& question);

Launch launch_for(const TemporaryDirectory& directory, const Question& question);
