/*
 * Checks which family is read from the OS environment variable and whether large files are
 * allowed. The expected family is a tag matched anywhere in the value, with case counting, and in
 * these cases only NT allows large files. With OS unset, the platform decides. The fixture saves
 * OS before each test and afterwards restores it or unsets it, so no case leaks into a later test.
 */
#include "dialogue/os_family.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/platform.h"

using namespace interactive;

namespace {

// Sets OS for one test and puts back what it was.
class OsVariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* value = std::getenv("OS"))
            saved_ = value;
    }

    void TearDown() override
    {
        if (saved_)
            setenv("OS", saved_->c_str(), 1);
        else
            unsetenv("OS");
    }

    static void set_os(const std::optional<std::string>& value)
    {
        if (value)
            setenv("OS", value->c_str(), 1);
        else
            unsetenv("OS");
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(OsVariableTest, FamilyIsTheFirstTagFoundInOs)
{
    // A tag wins by its rank among the tags, not by where it sits in the string: "WIN95 WIN4"
    // gives WIN4. "xNTx" shows that a match inside a word counts, and "nt" shows that case
    // matters.
    const struct {
        std::optional<std::string> os;
        const char* family;
        bool large_files;
    } cases[] = {
        {"", "", false},
        {"Windows_NT", "NT", true},
        {"xNTx", "NT", true},
        {"WIN95", "WIN95", false},
        {"WIN98", "WIN98", false},
        {"WIN9X", "WIN9X", false},
        {"WIN95 WIN4", "WIN4", false},
        {"WIN95 NT", "NT", true},
        {"Linux", "", false},
        {"nt", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("OS=" + *c.os);
        set_os(c.os);
        EXPECT_STREQ(interactive::os_family(), c.family);
        EXPECT_EQ(interactive::allows_large_files(), c.large_files);
    }
}

TEST_F(OsVariableTest, WithoutOsThePlatformDecides)
{
    set_os(std::nullopt);
    EXPECT_STREQ(interactive::os_family(), "");
    EXPECT_EQ(interactive::allows_large_files(), platform::large_files_without_os());
}

} // namespace
