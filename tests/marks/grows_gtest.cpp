// A test binary of which one test keeps 50 MiB: which one, the recording's
// marks tell, sent by the listener in contrib.
#include "vexilo_gtest_marks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::vector<char>> kept;

// Until the recording's log holds a line that holds() accepts.
template <class Holds> void WaitForLine(Holds holds) {
    const char* log = std::getenv("VEXILO_TEST_LOG");
    const auto found = [&] {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (holds(line))
                return true;
        return false;
    };
    while (log && !found())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(Phases, Small) {
    std::vector<int> numbers(1000);
    std::iota(numbers.begin(), numbers.end(), 0);
    EXPECT_EQ(std::accumulate(numbers.begin(), numbers.end(), 0), 499500);
}

TEST(Phases, Keeps50MiB) {
    // The recorder reads the memory as it takes a mark, a moment after it was
    // sent: the test waits for that, so none of its growth falls before it.
    WaitForLine(
        [](const std::string& line) { return line.find("\tPhases.Keeps50MiB\r") != std::string::npos; });
    kept.emplace_back(50 << 20, 'x'); // every page written, so resident
    EXPECT_EQ(kept.back().size(), 50U << 20);
}

TEST(Phases, Other) {
    // The same for the mark of its end, which a binary that ends at once
    // would otherwise have freed its memory before; and a sample, so report
    // has figures besides the marks.
    WaitForLine([](const std::string& line) {
        return line.find("\tafter Phases.Keeps50MiB\r") != std::string::npos;
    });
    WaitForLine([](const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; });
    EXPECT_EQ(std::string("abc").substr(1), "bc");
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new VexiloMarks);
    return RUN_ALL_TESTS();
}
