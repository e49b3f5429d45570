// filegen-write ended by Ctrl+C, a termination request or a closed terminal
// at moments drawn from a seeded table: it dies by the same signal, so that
// a calling script stops too, leaves whole sections (or no file when none
// was written) and the terminal as it found it. A quit keeps its default
// end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

// Long enough to be written for a good part of a second on a tmpfs.
constexpr std::uint64_t FILE_BYTES = 1000000000;
constexpr std::uint64_t SECTION_BYTES = 1000000;

enum class Ending { interrupt, terminate, hang_up };

struct Moment {
    Ending ending;
    std::chrono::milliseconds after;
};

int signal_of(Ending ending)
{
    return ending == Ending::interrupt ? SIGINT : ending == Ending::terminate ? SIGTERM : SIGHUP;
}

// FILEGEN_TEST_SEED repeats a run; otherwise each run draws a new table.
unsigned table_seed()
{
    if (const char* given = std::getenv("FILEGEN_TEST_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

std::vector<Moment> moments(unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> ending(0, 2);
    std::uniform_int_distribution<int> milliseconds(0, 150);
    std::vector<Moment> table;
    for (int row = 0; row < 6; ++row)
        table.push_back({static_cast<Ending>(ending(generator)), std::chrono::milliseconds(milliseconds(generator))});
    return table;
}

TEST(FilegenWriteInterrupt, LeavesWholeSectionsAndEndsByTheSameSignal)
{
    TemporaryDirectory parent;
    ScratchVolume volume(parent.path(), FILE_BYTES + 64 * SECTION_BYTES);
    if (!volume.mounted())
        GTEST_SKIP() << "mounting a volume of the test's own needs root";
    const unsigned seed = table_seed();
    std::cout << "moments drawn with FILEGEN_TEST_SEED=" << seed << "\n";
    RecordProperty("seed", std::to_string(seed));

    for (const Moment& moment : moments(seed)) {
        const int signal_number = signal_of(moment.ending);
        SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " + std::to_string(moment.after.count()) +
                     " ms, seed " + std::to_string(seed));
        const std::string path = volume.file("out.dat");
        std::filesystem::remove(path);
        TerminalSession session(
            writer_launch({"--fill", "zero", "--size", std::to_string(FILE_BYTES), "out.dat"}, volume.path().string()));
        std::this_thread::sleep_for(moment.after);
        if (moment.ending == Ending::hang_up) {
            session.hang_up();
        } else {
            session.send_signal(signal_number);
        }

        const ExitStatus status = session.wait_for_exit(std::chrono::seconds(60));
        if (status == ExitStatus::exited(0)) {
            // Done before the signal came: the whole file.
            EXPECT_EQ(std::filesystem::file_size(path), FILE_BYTES);
            continue;
        }
        EXPECT_EQ(status, ExitStatus::killed_by(signal_number)) << session.error_output();
        if (moment.ending != Ending::hang_up) {
            EXPECT_EQ(session.mode_after(), session.mode_before());
        }
        // Nothing written yet: no file at all.
        if (!std::filesystem::exists(path))
            continue;
        const std::uint64_t kept = std::filesystem::file_size(path);
        EXPECT_EQ(kept % SECTION_BYTES, 0u) << kept << " bytes kept";
        EXPECT_GT(kept, 0u);
        const ProgramOutcome checked = run_checker({"--fill", "zero", "--checkpoints", "on", path});
        EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output << checked.error;
    }
}

TEST(FilegenWriteInterrupt, AQuitKeepsItsDefaultEnd)
{
    TemporaryDirectory parent;
    ScratchVolume volume(parent.path(), FILE_BYTES + 64 * SECTION_BYTES);
    if (!volume.mounted())
        GTEST_SKIP() << "mounting a volume of the test's own needs root";
    TerminalSession session(
        writer_launch({"--fill", "zero", "--size", std::to_string(FILE_BYTES), "out.dat"}, volume.path().string()));

    session.send_signal(SIGQUIT);

    EXPECT_EQ(session.wait_for_exit(std::chrono::seconds(60)), ExitStatus::killed_by(SIGQUIT));
}

} // namespace
