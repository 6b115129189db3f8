// A GoogleTest event listener that marks each test's start and end in the
// Vexilo recording the test binary runs under, so `vexilo-record report
// --by-mark` tells which test grew memory. In main(), before RUN_ALL_TESTS():
//
//   testing::UnitTest::GetInstance()->listeners().Append(new VexiloMarks);
#pragma once

#include "vexilo_mark.h"

#include <gtest/gtest.h>

#include <string>

class VexiloMarks : public testing::EmptyTestEventListener {
    static std::string Name(const testing::TestInfo& test) {
        return std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestStart(const testing::TestInfo& test) override { vexilo_mark(Name(test).c_str()); }
    void OnTestEnd(const testing::TestInfo& test) override { vexilo_mark(("after " + Name(test)).c_str()); }
};
