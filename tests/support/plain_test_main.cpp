/*
 * Runs every Google Test test after installing the termination reporter.
 */
#include "support/terminate_report.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    velmora::testing::reportTerminations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
