/*
 * Starts a run set up for one of the dialogue's questions and types the answers that lead to it.
 */
#include "tests/support/questions.h"

#include <gtest/gtest.h>

#include "tests/support/run_helpers.h"

bool reach(TerminalSession& session, const Question& question)
{
    for (const std::string& keys : question.answers) {
        // Each answer waits until the program reads; a wait that fails ends the walk with false.
        if (!session.wait_until_reading())
            return false;
        session.type(keys);
    }
    if (!session.wait_until_reading())
        return false;
    // A wrong prompt only records a failure, so the function still returns true.
    EXPECT_TRUE(session.error_output().ends_with(question.prompt)) << session.error_output();
    return true;
}

Launch launch_for(const TemporaryDirectory& directory, const Question& question)
{
    Launch launch = launch_in(directory, question.arguments);
    if (question.os)
        launch.environment["OS"] = *question.os;
    return launch;
}
