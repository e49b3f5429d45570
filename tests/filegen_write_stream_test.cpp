// filegen-write with FILE -: the file goes to standard output for a pipe,
// byte for byte as to a file, the summary to standard error; refused where
// the bytes would garble a terminal or go nowhere; a pipe whose reader goes
// is a write error. A name that is no regular file stays refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

const std::string WRITER = writer_run({}).program;

// `script` run by `shell` with the writer's path as $0.
ProgramRun shell_run(const char* shell, const std::string& script)
{
    ProgramRun run;
    run.program = shell;
    run.arguments = {"-c", script, WRITER};
    return run;
}

TEST(FilegenWriteToStandardOutput, WritesTheFileThereAndTheSummaryToStandardError)
{
    const ProgramOutcome written = run_program(writer_run({"--fill", "alphabet", "--size", "2500000", "-"}));

    EXPECT_EQ(written.status, ExitStatus::exited(0));
    EXPECT_TRUE(same_bytes(written.output, expected_file(2500000, {FillKind::alphabet, 10000, 0, true})));
    EXPECT_EQ(written.error.rfind("wrote 2,500,000 bytes to standard output in ", 0), 0u) << written.error;
    EXPECT_NE(written.error.find("\nspeed: "), std::string::npos) << written.error;
}

TEST(FilegenWriteToStandardOutput, GivesItsJsonOnStandardError)
{
    const ProgramOutcome written = run_program(writer_run({"--json", "--char", "42", "--size", "1MB", "-"}));

    EXPECT_EQ(written.status, ExitStatus::exited(0));
    EXPECT_TRUE(same_bytes(written.output, expected_file(1000000, {FillKind::character, 0, 42, true})));
    const nlohmann::json summary = nlohmann::json::parse(written.error);
    EXPECT_EQ(summary.at("file"), nullptr);
    EXPECT_EQ(summary.at("standard_output"), true);
    EXPECT_EQ(summary.at("bytes_written"), 1000000u);
    EXPECT_EQ(summary.at("settings").at("fill"), "char");
}

TEST(FilegenWriteToStandardOutput, FeedsAPipeTheCheckerReads)
{
    const ProgramOutcome checked =
        run_checker_in_shell("\"$1\" --period 7 --size 12MB - 2>/dev/null | \"$0\" --size 12MB -", {WRITER});

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output << checked.error;
    EXPECT_NE(checked.output.find("settings:  alphabet fill, letter period 7, checkpoints on, sections of 1,000,000 "
                                  "bytes (size stated, the rest inferred)\n"),
              std::string::npos)
        << checked.output;
    EXPECT_NE(checked.output.find("\nintact:    12,000,000 bytes in 12 sections\n"), std::string::npos)
        << checked.output;
}

TEST(FilegenWriteToStandardOutput, IsRefusedWhereTheBytesWouldGoNowhereOrGarbleATerminal)
{
    ProgramRun on_terminal = writer_run({"--size", "1000", "-"});
    on_terminal.output_on_terminal = true;
    const struct {
        const char* what;
        ProgramRun run;
        std::string error;
    } cases[] = {
        {"a terminal", on_terminal, "standard output is a terminal: send the file to a pipe or another file\n"},
        {"closed", shell_run("/bin/sh", "exec \"$0\" --size 1000 - >&-"),
         "standard output is closed: nowhere to write the file\n"},
        {"all of a volume", writer_run({"--size", "free", "-"}),
         "--size free needs a file on a volume, not standard output\nTry 'filegen-write --help'.\n"},
    };
    for (const auto& c : cases) {
        const ProgramOutcome refused = run_program(c.run);
        EXPECT_EQ(refused.status, ExitStatus::exited(2)) << c.what;
        EXPECT_EQ(refused.output, "") << c.what;
        EXPECT_EQ(refused.error, "filegen-write: " + c.error) << c.what;
    }
}

TEST(FilegenWriteToStandardOutput, EndsWithAWriteErrorWhenThePipesReaderGoes)
{
    const ProgramOutcome broken =
        run_program(shell_run("/bin/bash", "set -o pipefail; \"$0\" --size 50MB - | head -c 1000 >/dev/null"));

    EXPECT_EQ(broken.status, ExitStatus::exited(1));
    EXPECT_TRUE(broken.error.starts_with("filegen-write: write error at offset ")) << broken.error;
    EXPECT_NE(broken.error.find(" of standard output: Broken pipe; the "), std::string::npos) << broken.error;
    EXPECT_TRUE(broken.error.ends_with(" bytes before it were taken\n")) << broken.error;
}

// A socket in the file system, as a server leaves one.
void make_socket(const std::string& path)
{
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(server);
}

TEST(FilegenWrite, RefusesANameThatIsNoRegularFile)
{
    TemporaryDirectory directory;
    mkfifo(directory.file("fifo").c_str(), 0600);
    make_socket(directory.file("socket"));
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"/dev/null", "Not a regular file"},
        {"fifo", "Not a regular file"},
        {"socket", "No such device or address"},
    };
    for (const auto& c : cases) {
        const ProgramOutcome refused =
            run_program(writer_run({"--force", "--size", "1000", c.name}, directory.path().string()));
        EXPECT_EQ(refused.status, ExitStatus::exited(2)) << c.name;
        EXPECT_EQ(refused.error, "filegen-write: cannot create " + c.name + ": " + c.reason + "\n");
    }
    EXPECT_EQ(entries_of(directory.path()), (std::vector<std::string>{"fifo", "socket"}));
}

} // namespace
