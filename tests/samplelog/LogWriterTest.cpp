/*
 * Tests the log writer, which appends samples to a tab-separated log whose lines end in CR LF. A
 * new file first gets a header line and a "---" line. An existing log keeps every byte, and a line
 * end is added only where its last line lacks one. A file whose first line is not the header is
 * refused and left unchanged, and failures come out as AppError texts that name the path. Tests
 * switch the process locale with ScopedLocale because the date column follows it: ru_RU writes
 * day-first dates, C.UTF-8 month-first ones with a two-digit year.
 */
#include "LogWriter.h"

#include "AppError.h"
#include "LogLine.h"
#include "ScopedLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace {

using namespace vexilo::basics;
using namespace vexilo::samplelog;
using testing_support::ReadAll;
using testing_support::ScopedLocale;
using testing_support::TempDir;

// Fixes the day and minute and varies only the second; peak is curr + 100 and load is second %
// 101, so MakeSample(1, 5216) gives curr 5216, peak 5316, load 1, the numbers the expected lines
// check.
vexilo::samplelog::Sample MakeSample(int second, std::int64_t curr) {
    return vexilo::samplelog::Sample{
        vexilo::basics::EncodeDateTime(vexilo::basics::CivilTime(2026, 12, 13, 9, 30, second)), curr,
        curr + 100, second % 101};
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    return testing_support::CrLfLines(text);
}

// Returns what() of an AppError the action throws, or "no error" when the action returns normally;
// any other exception leaves the helper and fails the test.
template <typename F> std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const AppError& e) {
        return e.what();
    }
    return "no error";
}

TEST(LogWriter, NewFileAfterOneSampleHoldsThreeLines) {
    ScopedLocale locale("ru_RU.UTF-8");
    TempDir dir;
    const std::string path = dir.File("new.log");
    // The writer is a temporary, so it is destroyed and its file closed before ReadAll reads the
    // file.
    vexilo::samplelog::LogWriter(path).Append(MakeSample(1, 5216));
    // Header, separator and one data line, each ended in CR LF, with columns split by two tabs and
    // the time in ru_RU's day-first form.
    EXPECT_EQ(ReadAll(path), "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n"
                             "13.12.2026 09:30:01\t\t5216\t\t5316\t\t1\r\n");
}

TEST(LogWriter, RoundTripUnderEachLocale) {
    for (const char* name : testing_support::kTestLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        TempDir dir;
        const std::string path = dir.File("run.log");
        std::vector<vexilo::samplelog::Sample> written;
        {
            vexilo::samplelog::LogWriter writer(path);
            for (int i = 0; i < 20; ++i) {
                written.push_back(MakeSample(i, 1000 + i * 37));
                writer.Append(written.back());
            }
        }
        const std::vector<std::string> lines = SplitCrLf(ReadAll(path));
        // Two header lines plus one line per sample.
        ASSERT_EQ(lines.size(), written.size() + 2);
        for (std::size_t i = 0; i < written.size(); ++i) {
            const std::optional<vexilo::samplelog::Sample> read =
                vexilo::samplelog::ParseDataLine(lines[i + 2]);
            ASSERT_TRUE(read.has_value()) << lines[i + 2];
            // The log keeps whole seconds, so times may differ by up to half a second, written in
            // days as 0.5 / 86400.
            EXPECT_NEAR(read->time, written[i].time, 0.5 / 86400);
            EXPECT_EQ(read->curr, written[i].curr);
            EXPECT_EQ(read->peak, written[i].peak);
            EXPECT_EQ(read->load, written[i].load);
        }
    }
}

// The joint is what the writer must put between old and new: nothing after a line ended in CR LF
// or LF, CR LF after an unended line, LF after a lone CR to finish it, and the whole header with
// its separator for an empty file.
TEST(LogWriter, ExistingFileKeepsEveryByte) {
    struct Case {
        const char* label;
        std::string content;
        std::string joint; // what goes between the old content and the new line
    };
    const std::string header(kHeaderLine1);
    // The odd-content case passes an explicit length of 14, so the string keeps its NUL byte
    // instead of ending at it; only the first line has to match the header.
    const Case cases[] = {
        {"CR LF log", header + "\r\n---\r\nold line\r\n", ""},
        {"LF endings", header + "\n---\nold line\n", ""},
        {"no final line end", header + "\r\n---\r\nold line", "\r\n"},
        {"ends on a lone CR", header + "\r\n---\r\nold line\r", "\n"},
        {"the header alone, unended", header, "\r\n"},
        {"odd content after the header", header + std::string("\r\nodd\0bytes\t\t\t", 14), "\r\n"},
        {"empty file gets the header", "", header + "\r\n---\r\n"},
    };
    // C.UTF-8 writes the month first and a two-digit year, as the expected line shows.
    ScopedLocale locale("C.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string path = dir.Write("old.log", c.content);
        vexilo::samplelog::LogWriter(path).Append(MakeSample(2, 42));
        EXPECT_EQ(ReadAll(path), c.content + c.joint + "12/13/26 09:30:02\t\t42\t\t142\t\t2\r\n");
    }
}

// A slip of the name must not add samples to a file of another kind.
TEST(LogWriter, RefusesAFileThatIsNotALogAndLeavesItAsItWas) {
    const std::string header(kHeaderLine1);
    // In each case the first line is not exactly the header: other text, a prefix before it,
    // characters after it, a cut-off header, an empty first line, a lone NUL.
    const std::string refused[] = {
        "root:x:0:0:root:/root:/bin/bash\n",
        std::string("\xEF\xBB\xBF") + header + "\r\n---\r\n", // a byte-order mark before it
        header + "X\r\n---\r\n",
        header.substr(0, 10),
        "\r\n" + header + "\r\n",
        std::string("\0", 1),
    };
    for (const std::string& content : refused) {
        SCOPED_TRACE(testing::PrintToString(content));
        TempDir dir;
        const std::string path = dir.Write("notalog.txt", content);
        // Construction alone throws NotALog; the next check wants the path in the message, and the
        // last one wants the bytes unchanged.
        EXPECT_THROW(vexilo::samplelog::LogWriter writer(path), vexilo::samplelog::NotALog);
        EXPECT_EQ(MessageOf([&] { vexilo::samplelog::LogWriter writer(path); }),
                  path +
                      " is not a Vexilo log: its first line is not the log's header; it is left as it was");
        EXPECT_EQ(ReadAll(path), content);
    }
}

TEST(LogWriter, FailuresUseTheSystemTextsAndKeepTheFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("folder.log"));
    std::filesystem::create_directory(dir.File("folder.log/inner"));
    // A directory, a path under a missing folder and /dev/full all give "Cannot create file"; only
    // /proc/self/mem gives "Cannot open file".
    EXPECT_EQ(MessageOf([&] { vexilo::samplelog::LogWriter writer(dir.File("folder.log")); }),
              "Cannot create file " + dir.File("folder.log"));
    // The failed attempt on a directory must leave its contents in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.log/inner")));
    EXPECT_EQ(MessageOf([&] { vexilo::samplelog::LogWriter writer(dir.File("no/such/folder.log")); }),
              "Cannot create file " + dir.File("no/such/folder.log"));
    EXPECT_EQ(MessageOf([] { vexilo::samplelog::LogWriter writer("/dev/full"); }),
              "Cannot create file /dev/full");
    // A regular file whose content cannot be read, even by root.
    EXPECT_EQ(MessageOf([] { vexilo::samplelog::LogWriter writer("/proc/self/mem"); }),
              "Cannot open file /proc/self/mem");
}

// A writer follows its file through a rename: header, separator and two samples, four lines. It
// fails once its path is deleted or names another file.
TEST(LogWriter, RenamedLogGoesOnDeletedOrReplacedOneFails) {
    TempDir dir;
    {
        vexilo::samplelog::LogWriter writer(dir.File("first.log"));
        writer.Append(MakeSample(1, 10));
        std::filesystem::rename(dir.File("first.log"), dir.File("renamed.log"));
        writer.Append(MakeSample(2, 20));
        EXPECT_EQ(SplitCrLf(ReadAll(dir.File("renamed.log"))).size(), 4u)
            << "both samples under the new name";
    }
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by another file" : "deleted");
        const std::string path = dir.File(replaced ? "replaced.log" : "deleted.log");
        vexilo::samplelog::LogWriter writer(path);
        writer.Append(MakeSample(1, 10));
        if (replaced) {
            std::ofstream(dir.File("other.log")) << "other\r\n";
            std::filesystem::rename(dir.File("other.log"), path);
        } else {
            std::filesystem::remove(path);
        }
        // The next Append after a deletion or replacement throws, naming the path.
        EXPECT_EQ(MessageOf([&] { writer.Append(MakeSample(2, 20)); }), "Cannot create file " + path);
    }
    // The file moved over the path still holds only its own text.
    EXPECT_EQ(ReadAll(dir.File("replaced.log")), "other\r\n") << "the other file is not written to";
}

TEST(LogWriter, PartialWriteIsCutOffAgain) {
    ScopedLocale locale("C.UTF-8");
    TempDir dir;
    const std::string path = dir.File("limited.log");
    vexilo::samplelog::LogWriter writer(path);
    writer.Append(MakeSample(1, 1));
    const std::string before = ReadAll(path);

    // A file size limit makes the kernel write only part of the next line,
    // as a disk that fills up would.
    rlimit saved{};
    // The old limit is saved so it can be put back.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, it instead
    // makes the write stop short.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Ten bytes more than the file now holds, which is less than a data line, so the next line is
    // written only in part.
    limited.rlim_cur = before.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Limit and handler are put back before any check, so a failed expectation cannot leave them
    // in force for later tests.
    const std::string message = MessageOf([&] { writer.Append(MakeSample(2, 2)); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Cannot create file " + path);
    // The writer cut the file back to its size before the failed line.
    EXPECT_EQ(ReadAll(path), before) << "no half line left behind";
    writer.Append(MakeSample(3, 3));
    // Header, separator, sample 1 and sample 3: the half line is gone, and writing goes on.
    EXPECT_EQ(SplitCrLf(ReadAll(path)).size(), 4u);
}

} // namespace
