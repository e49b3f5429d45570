// Names with control characters and bytes that are no UTF-8: escaped in
// the companions' lines of text, so a report keeps one fact a line and a
// terminal shows them; exact in their JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/checker_run.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

struct NameCase {
    std::string name;
    std::string shown;
    // The JSON member that holds it, and what it holds.
    const char* member;
    std::string exact;
};

const NameCase NAMES[] = {
    {"line\nbreak\ttab\x01.dat", "line\\nbreak\\ttab\\x01.dat", "file", "line\nbreak\ttab\x01.dat"},
    {"esc\x1b[2Jback\\slash.dat", "esc\\x1b[2Jback\\\\slash.dat", "file", "esc\x1b[2Jback\\slash.dat"},
    {"not\xffutf8\n.dat", "not\\xffutf8\\n.dat", "file_hex", "6e6f74ff757466380a2e646174"},
};

TEST(CompanionNames, AreEscapedInTextAndExactInJson)
{
    for (const NameCase& c : NAMES) {
        TemporaryDirectory directory;
        const std::string where = directory.path().string();
        const std::string path = directory.file(c.name);

        const ProgramOutcome written = run_program(writer_run({"--size", "65536", c.name}, where));
        const ProgramOutcome again = run_program(writer_run({"--size", "65536", c.name}, where));
        const ProgramOutcome checked = run_checker({path});
        const ProgramOutcome checked_json = run_checker({"--json", path});
        const ProgramOutcome written_json = run_program(writer_run({"--json", "--force", "--size", "65536", c.name}, where));

        EXPECT_EQ(written.status, ExitStatus::exited(0)) << c.shown;
        EXPECT_TRUE(written.output.starts_with("wrote 65,536 bytes to " + c.shown + " in ")) << written.output;
        EXPECT_EQ(again.error, "filegen-write: " + c.shown + " exists; --force replaces it\n");
        EXPECT_TRUE(checked.output.starts_with("file:      " + where + "/" + c.shown + ", 65,536 bytes\n"))
            << checked.output;
        EXPECT_EQ(nlohmann::json::parse(written_json.output).at(c.member), c.exact);
        const nlohmann::json report = nlohmann::json::parse(checked_json.output);
        if (c.member == std::string("file"))
            EXPECT_EQ(report.at("file"), path);
        else
            EXPECT_TRUE(report.contains("file_hex"));
    }
}

} // namespace
