/*
 * Pins the text of a failed check and that the installed handler ends the process after printing
 * it.
 */
#include <gtest/gtest.h>

#include "model/hooks.h"
#include "platform/check.h"

TEST(Check, ReportNamesConditionFileAndLine) {
    EXPECT_EQ(tarvel::checkReportText("state!=NULL", "/src/model/ictmodel.cpp", 302),
              "Expression state!=NULL, File ictmodel.cpp, Line 302\n");
}

// The death test's child process installs the handler, so other tests are unaffected.
TEST(Check, FailedCheckShowsTheBoxTextAndStops) {
    EXPECT_DEATH(
        {
            tarvel::installCheckHandler();
            int* p = nullptr;
            // clang-format off
            TVL_CHECK(p!=NULL);
            // clang-format on
        },
        "ASSERTION FAILED: Expression p!=NULL, File check_test.cpp, Line");
}
