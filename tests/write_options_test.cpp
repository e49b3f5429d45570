// filegen-write's reading of its command line and its layout for each
// request.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "write/write_options.h"
#include "write/write_run.h"

using namespace writer;

namespace {

bool parse(std::vector<std::string> words, WriteRequest& request, std::string& error)
{
    // The request points into its words: they must outlive it, so each
    // reading's words are kept for the rest of the test program.
    static std::list<std::vector<std::string>> kept;
    // Each reading's words go into a static list and are kept until the test program ends, because
    // the request still points into them.
    std::vector<std::string>& argument_words = kept.emplace_back(std::move(words));
    // The program name goes in as argv[0], as a real command line has it.
    argument_words.insert(argument_words.begin(), "filegen-write");
    std::vector<char*> argv;
    for (std::string& word : argument_words)
        argv.push_back(word.data());
    // A null entry ends argv, as a real command line does.
    argv.push_back(nullptr);
    // Cleared so that a message left by an earlier reading cannot pass as this one's.
    error.clear();
    return writer::parse_write_options(static_cast<int>(argument_words.size()), argv.data(), request, error);
}

TEST(WriteOptions, TakeEachSettingInAnyOrder)
{
    writer::WriteRequest request;
    std::string error;
    // The path comes first and the options follow it. "4KiB" is 4 × 1024 = 4096 bytes, and "--char
    // 0" sets the fill byte to zero.
    ASSERT_TRUE(parse({"out.dat", "--checkpoints=off", "--char", "0", "--fill", "char", "--size", "4KiB", "--force"},
                      request, error))
        << error;
    EXPECT_STREQ(request.path, "out.dat");
    EXPECT_EQ(request.size, 4096u);
    EXPECT_FALSE(request.size_free);
    EXPECT_EQ(request.fill_mode, format::FILL_CHAR);
    EXPECT_EQ(request.fill_byte, 0);
    EXPECT_FALSE(request.checkpoints);
    EXPECT_TRUE(request.force);
}

TEST(WriteOptions, DefaultToTheRandomFillWithCheckpointsAndFilegensPeriod)
{
    writer::WriteRequest request;
    std::string error;
    // "--" ends the options, so a path that starts with a dash is still taken as the path.
    ASSERT_TRUE(parse({"--size", "free", "--", "-odd name"}, request, error)) << error;
    EXPECT_STREQ(request.path, "-odd name");
    EXPECT_TRUE(request.size_free);
    EXPECT_EQ(request.fill_mode, format::FILL_RANDOM);
    EXPECT_FALSE(request.seed.has_value());
    EXPECT_TRUE(request.checkpoints);
    // Zero means no period was stated, and layout_for then picks one from the size.
    EXPECT_EQ(request.letter_period, 0u);
    EXPECT_FALSE(request.force);
}

TEST(WriteOptions, ParseAfreshOnEveryCall)
{
    // getopt keeps its place in a static: a second reading must not start
    // where the first one stopped.
    for (int round = 0; round < 2; ++round) {
        writer::WriteRequest request;
        std::string error;
        // Both rounds must fail on the same unknown option and give the same message.
        EXPECT_FALSE(parse({"--size", "1", "--bogus", "out.dat"}, request, error));
        EXPECT_EQ(error, "unknown option '--bogus'");
    }
}

struct LayoutCase {
    std::uint64_t size;
    std::uint32_t stated_period;
    std::uint32_t section_size;
    std::uint32_t period;
};

TEST(WriteLayout, FollowsFilegensSectionRuleAndLadder)
{
    // The section size is the size capped at 1,000,000. With no period stated, sizes below 10,000
    // get 10, exactly 10,000 gets 10,000, up to 100,000 gets 100, up to 500,000 gets 1000, up to
    // 999,999 gets 5000, and larger sizes get 10,000. A stated period, such as 7 or 1, is kept as
    // given.
    const LayoutCase cases[] = {
        {0, 0, 0, 10},          {1, 0, 1, 10},           {9999, 0, 9999, 10},      {10000, 0, 10000, 10000},
        {10001, 0, 10001, 100}, {100000, 0, 100000, 100}, {100001, 0, 100001, 1000}, {500000, 0, 500000, 1000},
        {500001, 0, 500001, 5000}, {999999, 0, 999999, 5000}, {1000000, 0, 1000000, 10000},
        {2500000, 0, 1000000, 10000}, {65536, 7, 65536, 7},  {2500000, 1, 1000000, 1},
    };
    for (const LayoutCase& c : cases) {
        writer::WriteRequest request;
        request.fill_mode = format::FILL_ALPHABET;
        request.letter_period = c.stated_period;
        const format::FileLayout layout = layout_for(request, c.size);
        EXPECT_EQ(layout.file_size, c.size);
        EXPECT_EQ(layout.section_size, c.section_size) << c.size;
        EXPECT_EQ(layout.letter_period, c.period) << c.size << " bytes, period stated " << c.stated_period;
    }
}

} // namespace
