// The statuses each command's help, the man page and the README list are
// the ones the recorder is built with.
#include "ExitStatus.h"

#include "RecorderRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <span>

namespace {

using recorder_testing::RecorderTest;
using testing_support::ReadAll;

// The statuses of the sentence that begins with lead: "0 done; 1 ...;
// 2 ...", up to its full stop ("4.14" is no stop; "128+N" is no status).
std::set<int> StatusesAfter(const std::string& text, const std::string& lead) {
    // Only the first occurrence of lead counts; when there is none, the set is empty.
    const std::size_t start = text.find(lead);
    if (start == std::string::npos)
        return {};
    // Only a dot followed by whitespace or the end of the text ends the sentence; when there is no
    // such dot, the rest of the text is taken whole.
    const std::regex stop(R"(\.(\s|$))");
    std::smatch end;
    const std::string rest = text.substr(start + lead.size());
    const std::string sentence = std::regex_search(rest, end, stop) ? rest.substr(0, end.position()) : rest;
    std::set<int> statuses;
    // A status is a number right after the sentence's start or a semicolon, followed by
    // whitespace. In "128+N c" a plus follows 128, so it is not taken, and the newline before "2
    // wrapped" still counts as whitespace.
    const std::regex clause(R"((?:^|;)\s*(\d+)\s)");
    for (auto it = std::sregex_iterator(sentence.begin(), sentence.end(), clause);
         it != std::sregex_iterator(); ++it)
        statuses.insert(std::stoi((*it)[1]));
    return statuses;
}

// Gathers a command's built statuses as a set of ints, so they compare with the texts regardless
// of order.
template <std::size_t N> std::set<int> Built(const std::array<vexilo::recorder::ExitStatus, N>& statuses) {
    return {statuses.begin(), statuses.end()};
}

TEST(ExitStatuses, AreReadFromTheTextsAsTheyAreWritten) {
    EXPECT_EQ(StatusesAfter("Exit status: 0 done; 1 a (4.14); 126 b; 128+N c. Then 7 d.", "Exit status:"),
              (std::set<int>{0, 1, 126}));
    EXPECT_EQ(StatusesAfter("Exit status: 0 done;\n2 wrapped\nover lines.", "Exit status:"),
              (std::set<int>{0, 2}));
    EXPECT_TRUE(StatusesAfter("no such sentence", "Exit status:").empty());
}

TEST_F(RecorderTest, EveryTextListsTheStatusesTheRecorderHas) {
    using namespace vexilo::recorder;
    // The help texts come from running the recorder with --help, so each is checked as the program
    // prints it.
    const std::string readme = ReadAll(VEXILO_README);
    const std::string man = ReadAll(VEXILO_RECORD_MAN);
    struct Text {
        std::string where, text, lead;
        std::set<int> expected;
    };
    // The README appears three times, once for each lead, because it holds one sentence for the
    // main command, one for report and one for plot. The man page is checked against the main
    // command's statuses only.
    const std::vector<Text> texts = {
        {"--help", Run({"--help"}).out, "Exit status:", Built(kRecordStatuses)},
        {"report --help", Run({"report", "--help"}).out, "Exit status:", Built(kReportStatuses)},
        {"plot --help", Run({"plot", "--help"}).out, "Exit status:", Built(kPlotStatuses)},
        {"the man page", man, "Exit status:", Built(kRecordStatuses)},
        {"the README", readme, "Exit status:", Built(kRecordStatuses)},
        {"the README", readme, "Exit status of `report`:", Built(kReportStatuses)},
        {"the README", readme, "Exit status of `plot`:", Built(kPlotStatuses)},
    };
    for (const Text& t : texts)
        EXPECT_EQ(StatusesAfter(t.text, t.lead), t.expected) << t.where << ", " << t.lead;
}

} // namespace
