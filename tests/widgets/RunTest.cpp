/*
 * Drives whole runs of the form against a child process: sampling into the charts and the log,
 * starts refused with a message, continuing an existing log, and runs ended by the process
 * exiting, a lost log or a full disk. It also covers a Stop and a nested Start during a long wait,
 * another log named mid-run, a changed interval and closing the window. RunTest sets a Russian
 * locale, and each test picks the child with Choose, names a log with SetLog and sets the
 * interval. It then clicks the action button, which returns only after the run ends, so actions
 * meant for mid-run are registered beforehand with When. MessageCatcher collects every message
 * shown.
 */
#include "Child.h"
#include "LineSeries.h"
#include "LocaleTime.h"
#include "LogLine.h"
#include "LogWriter.h"
#include "Main.h"
#include "ScopedLocale.h"
#include "TempDir.h"
#include "WidgetTestSupport.h"
#include "Wine.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace vexilo::app;
using namespace vexilo::charts;

namespace {

using testing_support::MessageCatcher;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::When;

const QString kStart = QStringLiteral("Старт");
const QString kStop = QStringLiteral("Стоп");

// Reads the whole log and splits it into CRLF-ended lines.
std::vector<std::string> LogLines(const std::string& path) {
    return testing_support::CrLfLines(ReadAll(path));
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::RequireLocale(locale_); }

    // Refreshes the list first, since a child started after the form was built is not yet in it. A
    // failed ASSERT here ends only this helper, not the calling test.
    void Choose(long pid) {
        form.UpdatePListButton->click();
        const int index =
            form.ProcessesBox->findText(QString::number(pid) + QStringLiteral(" | "), Qt::MatchStartsWith);
        ASSERT_GE(index, 0);
        form.ProcessesBox->setCurrentIndex(index);
    }
    void SetLog(const std::string& path) { form.fne->setText(QString::fromStdString(path)); }
    void Click() { QTest::mouseClick(form.ActionButton, Qt::LeftButton); }
    // Clicks Start; the click returns once the run has ended.
    void RunUntil(std::function<bool()> condition) {
        When(std::move(condition), [this] { Click(); });
        Click();
    }
    // Series1's count stands for the samples taken, since each sample adds one point to each of
    // the three series, as the first test checks.
    std::size_t Samples() const { return form.Series1->Count(); }

    testing_support::ScopedLocale locale_{"ru_RU.UTF-8"};
    TForm1 form;
    TempDir dir;
    MessageCatcher messages;
};

TEST_F(RunTest, SamplesTheChildIntoChartsAndLog) {
    // The child's argument goes with the bounds checked below: curr from 32 * 1024 to 40 * 1024.
    testing_support::Child child(32);
    Choose(child.pid());
    const std::string path = dir.File("child.log");
    SetLog(path);
    form.Spin1->setValue(20);
    std::size_t atStop = 0;
    // The Stop click inside this action must change the caption before it returns, while the outer
    // Click returns only after the run has ended.
    When([&] { return Samples() >= 5; },
         [&] {
             atStop = Samples();
             Click();
             EXPECT_EQ(form.ActionButton->text(), kStart) << "the caption changes at once";
         });
    Click();
    EXPECT_EQ(form.ActionButton->text(), kStart);
    EXPECT_EQ(Samples(), atStop) << "no sample after Stop";
    EXPECT_EQ(form.Series2->Count(), atStop);
    EXPECT_EQ(form.LineSeries3->Count(), atStop);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();

    const std::vector<std::string> lines = LogLines(path);
    // The log holds a header line, a "---" line, then one line per sample: five samples make seven
    // lines.
    ASSERT_EQ(lines.size(), atStop + 2);
    EXPECT_EQ(lines[0], "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU");
    EXPECT_EQ(lines[1], "---");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::optional<vexilo::samplelog::Sample> sample = vexilo::samplelog::ParseDataLine(lines[i]);
        ASSERT_TRUE(sample) << lines[i];
        EXPECT_GE(sample->curr, 32 * 1024);
        EXPECT_LE(sample->curr, 40 * 1024);
        EXPECT_GE(sample->peak, sample->curr);
        EXPECT_GE(sample->load, 0);
        EXPECT_LE(sample->load, 100);
        // Each sample's time must lie within a minute of now, written as 60 seconds in days.
        EXPECT_NEAR(sample->time, vexilo::samplelog::NowDateTime(), 60.0 / 86400);
    }
}

// What a slip of the file name may point at: a file of another kind.
const std::string kNotALog = "root:x:0:0:root:/root:/bin/bash\nuser:x:1000:1000::/home/user:/bin/sh";

TEST_F(RunTest, StartsThatDoNotRun) {
    // One refused start: what the file field holds, whether the child is chosen, and the single
    // message expected. None of the cases may take a sample or throw.
    struct Case {
        const char* label;
        std::function<std::string(TempDir&)> logPath; // what fne holds
        bool chooseProcess;
        std::function<QString(const std::string&)> message;
    };
    const Case cases[] = {
        {"empty file name", [](TempDir&) { return std::string(); }, true,
         [](const std::string&) { return QStringLiteral("Выберите файл"); }},
        {"no process chosen", [](TempDir& d) { return d.File("x.log"); }, false,
         [](const std::string&) { return QStringLiteral("'' is not a valid integer value"); }},
        {"a folder in place of the log",
         [](TempDir& d) {
             // A directory with a log's name makes opening the log for writing fail.
             std::filesystem::create_directory(d.File("folder.log"));
             return d.File("folder.log");
         },
         true,
         [](const std::string& p) -> QString {
             return QStringLiteral("Cannot create file ") + QString::fromStdString(p);
         }},
        {"a file that is not a log", [](TempDir& d) { return d.Write("notalog.txt", kNotALog); }, true,
         [](const std::string& p) -> QString {
             return QStringLiteral("Файл %1 не является журналом Vexilo: его первая строка — не заголовок "
                                   "журнала. Запись не начата, файл не изменён.")
                 .arg(QString::fromStdString(p));
         }},
    };
    testing_support::Child child;
    QStringList captions; // the button's caption as each message shows
    // The sink records the caption at the moment each message is shown, so a Stop caption set
    // before the start was refused would be caught. SetMessageSink returns the fixture's sink,
    // which is put back after the loop.
    const MessageSink fixtures = SetMessageSink([&](const QString& text) {
        messages.messages.append(text);
        captions.append(form.ActionButton->text());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        messages.messages.clear();
        captions.clear();
        // The refresh clears any selection, so only the cases that call Choose have a process
        // chosen.
        form.UpdatePListButton->click();
        if (c.chooseProcess)
            Choose(child.pid());
        const std::string path = c.logPath(dir);
        SetLog(path);
        // Called as a plain function, outside any event delivery: the handler
        // shows its own failure.
        EXPECT_NO_THROW(form.ActionButtonClick());
        EXPECT_EQ(messages.messages, QStringList{c.message(path)});
        EXPECT_EQ(captions, QStringList{kStart}) << "no stale Stop caption, before the message too";
        EXPECT_EQ(Samples(), 0u);
    }
    SetMessageSink(fixtures);
    // The refused starts created nothing: x.log does not exist, and the file that is not a log
    // keeps its bytes.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.log")));
    EXPECT_EQ(ReadAll(dir.File("notalog.txt")), kNotALog) << "byte for byte as it was";
}

TEST_F(RunTest, ContinuesAnExistingLogByteExact) {
    testing_support::Child child;
    Choose(child.pid());
    // The old log uses LF line ends and has no break after its last line, so the run must close
    // that line with CRLF before it appends.
    const std::string old =
        "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\n---\n13.12.2026 09:30:01\t\t5216\t\t5480\t\t7";
    const std::string path = dir.Write("old.log", old);
    SetLog(path);
    ASSERT_EQ(Samples(), 1u) << "naming the log charts its one sample";
    form.Spin1->setValue(10);
    RunUntil([&] { return Samples() >= 4; });
    const std::string now = ReadAll(path);
    // The first old.size() bytes must be the old content unchanged, followed by "\r\n".
    ASSERT_EQ(now.substr(0, old.size() + 2), old + "\r\n") << "old bytes kept, its last line closed";
    const std::vector<std::string> lines = LogLines(path); // the old LF lines count as one here
    // Samples counts the old sample as well: with four samples, the joined old lines make one line
    // and the three new samples make three more.
    ASSERT_EQ(lines.size(), Samples()) << "the old lines, then one per new sample";
    // Every line after the first parses as data, so no second header was written.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(vexilo::samplelog::ParseDataLine(lines[i])) << "no second header: " << lines[i];
}

TEST_F(RunTest, WatchedProcessEndingEndsTheRun) {
    auto child = std::make_unique<testing_support::Child>();
    const long pid = child->pid();
    Choose(pid);
    const std::string path = dir.File("ends.log");
    SetLog(path);
    form.Spin1->setValue(10);
    // Once three samples are taken the child is killed, and the run must end by itself with one
    // message that names the pid.
    When([&] { return Samples() >= 3; }, [&] { child->Kill(); });
    Click(); // returns when the run has ended by itself
    EXPECT_EQ(form.ActionButton->text(), kStart);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QString::number(pid))) << messages.messages[0].toStdString();
    // The header and separator, plus one line for each sample taken.
    EXPECT_EQ(LogLines(path).size(), Samples() + 2) << "every sample taken is in the log";
}

TEST_F(RunTest, LogLostOrDiskFullEndsTheRunWithTheSystemText) {
    if (testing_support::UnderWine())
        GTEST_SKIP() << "Wine opens a file deleted while open by its name until it is closed; Windows "
                        "does not, and a small file system is mounted on Linux only";
    testing_support::Child child;
    Choose(child.pid());
    form.Spin1->setValue(10);
    {
        SCOPED_TRACE("log deleted, then replaced by a folder");
        // In the first pass the log is deleted mid-run; in the second a directory also takes its
        // name. Each time the run must end with the cannot-create message.
        for (const bool folder : {false, true}) {
            messages.messages.clear();
            const std::string path = dir.File(folder ? "folder.log" : "deleted.log");
            SetLog(path);
            When([&] { return Samples() >= 3; },
                 [&] {
                     std::filesystem::remove(path);
                     if (folder)
                         std::filesystem::create_directory(path);
                 });
            Click();
            EXPECT_EQ(messages.messages,
                      QStringList{QStringLiteral("Cannot create file ") + QString::fromStdString(path)});
            EXPECT_EQ(form.ActionButton->text(), kStart);
        }
    }
    SCOPED_TRACE("disk full");
    const std::string mountPoint = dir.File("small");
    std::filesystem::create_directory(mountPoint);
    // A 4 KiB tmpfs mounted inside the temp dir gives a disk that fills up quickly. Without mount
    // rights the command fails and the rest of the test is skipped.
    if (std::system(("mount -t tmpfs -o size=4k tmpfs " + mountPoint + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights)";
    messages.messages.clear();
    form.ClearButton->click();
    const std::string path = mountPoint + "/full.log";
    SetLog(path);
    Click(); // ends by itself when the filesystem is full
    // The log is read before unmounting, since the file goes away with the tmpfs.
    const std::vector<std::string> lines = LogLines(path);
    std::system(("umount " + mountPoint).c_str());
    EXPECT_EQ(messages.messages,
              QStringList{QStringLiteral("Cannot create file ") + QString::fromStdString(path)});
    EXPECT_EQ(form.ActionButton->text(), kStart);
    EXPECT_GT(lines.size(), 50u);
    // With n samples charted there are n + 1 lines: the header, the separator and n - 1 data
    // lines. The sample whose write failed is on the chart but not in the log.
    EXPECT_EQ(lines.size() + 1, 2 + Samples()) << "every line written before the fault is there, whole";
}

TEST_F(RunTest, StopDuringALongWaitAndANestedStart) {
    testing_support::Child child;
    Choose(child.pid());
    const std::string path = dir.File("nested.log");
    SetLog(path);
    // A 1500 ms interval ensures that the Stop lands inside the first run's wait.
    form.Spin1->setValue(1500);
    int runsEnded = 0;
    std::size_t atStop = 0; // the samples when the nested run was stopped
    When([&] { return Samples() >= 1; },
         [&] {
             Click(); // Stop: the run is now stopping, still inside its wait
             EXPECT_EQ(form.ActionButton->text(), kStart);
             form.Spin1->setValue(10);
             // A Start now runs a second run inside the first one's wait. At
             // 10 ms a busy machine may take two samples between two looks:
             // at least three more, then stop.
             const std::size_t before = Samples();
             When([&, before] { return Samples() >= before + 3; },
                  [&] {
                      atStop = Samples();
                      Click();
                  });
             Click();
             ++runsEnded;
             // After the nested run ends, control goes back into the stopping run's wait, which
             // must take no more samples.
             EXPECT_EQ(Samples(), atStop) << "the nested run sampled, the stopping one did not";
         });
    Click();
    ++runsEnded;
    EXPECT_EQ(runsEnded, 2);
    // At least four samples: one from the first run plus at least three from the nested run.
    EXPECT_GE(atStop, 4u);
    EXPECT_EQ(Samples(), atStop);
    EXPECT_EQ(form.ActionButton->text(), kStart);
    // Both runs wrote to the same log: the header, the separator and one line per sample.
    EXPECT_EQ(LogLines(path).size(), atStop + 2);
}

TEST_F(RunTest, LoadingAnotherLogDuringARunKeepsTheRunOnItsOwnFile) {
    testing_support::Child child;
    Choose(child.pid());
    const std::string path = dir.File("mine.log");
    const std::string other = dir.File("other.log");
    {
        // The writer lives in its own scope, so it is gone before the file's bytes are read.
        vexilo::samplelog::LogWriter writer(other);
        for (int i = 0; i < 5; ++i)
            writer.Append({46000.0 + i / 86400.0, 100 + i, 200 + i, i});
    }
    const std::string otherBytes = ReadAll(other);
    SetLog(path);
    form.Spin1->setValue(10);
    std::size_t beforeSwitch = 0;
    When([&] { return Samples() >= 2; },
         [&] {
             beforeSwitch = Samples();
             SetLog(other); // charts the other log; the run goes on adding to it
             EXPECT_EQ(Samples(), 5u);
         });
    // The beforeSwitch guard lets the stop fire only after the switch. From then on, Samples also
    // counts the other log's five points.
    RunUntil([&] { return beforeSwitch > 0 && Samples() >= 8; });
    EXPECT_EQ(ReadAll(other), otherBytes) << "the other log is not written to";
    EXPECT_EQ(form.Series1->At(0).value, 100) << "its points stay first";
    // For example, 2 samples before the switch and 8 charted give 2 + 2 + (8 - 5) = 7 lines in the
    // run's own log.
    EXPECT_EQ(LogLines(path).size(), 2 + beforeSwitch + Samples() - 5) << "every sample in the run's own log";
}

TEST_F(RunTest, IntervalChangesFromTheNextCycle) {
    testing_support::Child child;
    Choose(child.pid());
    SetLog(dir.File("interval.log"));
    // 400 ms leaves time to change the value while the first wait is under way.
    form.Spin1->setValue(400);
    // The wait under way when the value changes goes on as it was...
    bool waiting = false;
    int before = 0, after = 0;
    When([&] { return Samples() == 1; },
         [&] {
             waiting = form.Timer1->isActive();
             before = form.Timer1->interval();
             form.Spin1->setValue(10);
             after = form.Timer1->interval();
         });
    // ...and the next one is the new value's.
    std::vector<int> later;
    // Records the interval each time the timer is seen running after the second sample. The first
    // recorded value must already be the new one.
    When([&] { return Samples() >= 2 && form.Timer1->isActive(); },
         [&] { later.push_back(form.Timer1->interval()); });
    RunUntil([&] { return Samples() >= 4; });
    EXPECT_TRUE(waiting);
    EXPECT_GT(before, 10);
    EXPECT_EQ(after, before) << "the wait under way is not cut short";
    ASSERT_FALSE(later.empty());
    EXPECT_LE(later.front(), 10);
}

TEST_F(RunTest, ClosingTheWindowEndsTheRun) {
    testing_support::Child child;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Choose(child.pid());
    const std::string path = dir.File("closed.log");
    SetLog(path);
    form.Spin1->setValue(100000); // only the close can end this wait early
    When([&] { return Samples() >= 1; }, [&] { form.close(); });
    QElapsedTimer clock;
    clock.start();
    Click();
    // Ten seconds is far below the 100000 ms wait, so the close must have cut that wait short.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ActionButton->text(), kStart);
    // Every sample taken before the close is in the log, after the header and separator.
    EXPECT_EQ(LogLines(path).size(), Samples() + 2);
}

} // namespace
