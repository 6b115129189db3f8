/*
 * Runs the form against a live child process and checks what the two time charts show: where a new
 * run lands after older data, the hint that names the run's log, files dropped on the window, and
 * empty time axes. LiveAxisTest sets a Russian locale, shows the form, picks the child from the
 * refreshed process list and sets a 20 ms interval before each test. Run names a log and clicks
 * the action button, and When fires the second click once the chart has enough new points. It then
 * waits until neither chart has a frame pending.
 */
#include "ChartTime.h"
#include "Child.h"
#include "LineSeries.h"
#include "LocaleTime.h"
#include "LogWriter.h"
#include "Main.h"
#include "ScopedLocale.h"
#include "TempDir.h"
#include "TimeChart.h"
#include "WidgetTestSupport.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace vexilo::app;
using namespace vexilo::charts;

namespace {

using testing_support::MessageCatcher;
using testing_support::TempDir;
using testing_support::When;

const QString kStart = QStringLiteral("Старт");
// One second as a fraction of a day, the unit these DateTime values count in: 30 seconds is 30 *
// kSecond, and now - 12 is twelve days ago.
constexpr double kSecond = 1.0 / 86400;
constexpr int kIntervalMs = 20;

class LiveAxisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RequireLocale may skip or fail the test when the locale is missing, and SetUp then
        // returns before any window is shown.
        testing_support::RequireLocale(locale_);
        if (IsSkipped() || HasFatalFailure())
            return;
        form.resize(900, 500);
        form.show();
        // The form must be exposed for the grabbed images and mouse clicks to act on real
        // geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.UpdatePListButton->click();
        // Entries begin with the pid and " | ", so a prefix match finds the child whatever name
        // follows.
        const int index = form.ProcessesBox->findText(QString::number(child.pid()) + QStringLiteral(" | "),
                                                      Qt::MatchStartsWith);
        ASSERT_GE(index, 0);
        form.ProcessesBox->setCurrentIndex(index);
        form.Spin1->setValue(kIntervalMs);
    }

    // Writes a log with one sample per given time at a temp path and returns the path. The second
    // field counts up from 1000 while the others stay fixed, so values show the order of the
    // samples.
    std::string WriteLog(const std::string& name, const std::vector<vexilo::basics::DateTime>& times) {
        std::string path = dir.File(name);
        vexilo::samplelog::LogWriter writer(path);
        for (std::size_t i = 0; i < times.size(); ++i)
            writer.Append({times[i], 1000 + static_cast<std::int64_t>(i), 2000, 10});
        return path;
    }
    void Click() { QTest::mouseClick(form.ActionButton, Qt::LeftButton); }
    // A run of the child into log until the chart has `samples` more points.
    void Run(const std::string& log, std::size_t samples) {
        form.fne->setText(QString::fromStdString(log));
        // The target counts from the points already on the chart, so older data charted by naming
        // the log does not end the run early.
        const std::size_t target = form.Series1->Count() + samples;
        // The first Click starts the run and returns only when it has ended; the click fired by
        // When stops it, which the caption check below confirms.
        When([&] { return form.Series1->Count() >= target; }, [this] { Click(); });
        Click();
        ASSERT_EQ(form.ActionButton->text(), kStart);
        // The last frame drawn.
        ASSERT_TRUE(testing_support::WaitUntil(
            [this] { return !form.Chart1->UpdatePending() && !form.Chart2->UpdatePending(); }));
    }

    testing_support::ScopedLocale locale_{"ru_RU.UTF-8"};
    testing_support::Child child{8};
    TForm1 form;
    TempDir dir;
    MessageCatcher messages;
};

// Where a run lands on a chart that held older data: to the right of it, on
// an axis that shows all of the data with modest space ahead.
TEST_F(LiveAxisTest, ARunAfterOlderDataIsSeenRightOfItWithModestSpaceAhead) {
    // One way to put older data on the charts before a run, with a label shown by SCOPED_TRACE.
    struct Case {
        const char* label;
        // Puts the older data on the charts; returns the log the run writes.
        std::function<std::string()> before;
    };
    const vexilo::basics::DateTime now = vexilo::samplelog::NowDateTime();
    const Case cases[] = {
        {"a log 12 days old, continued",
         [&] {
             // 600 samples one second apart, starting exactly twelve days before now, so the older
             // data spans ten minutes.
             std::vector<vexilo::basics::DateTime> times(600);
             for (int i = 0; i < 600; ++i)
                 times[i] = now - 12 + i * kSecond;
             return WriteLog("old.log", times);
         }},
        {"an earlier run two minutes before",
         [&] {
             // As the earlier run left them: a minute and a half at one a second.
             for (TimeChart* chart : {form.Chart1, form.Chart2})
                 chart->SetSamplingStep(1);
             for (int i = 0; i < 90; ++i) {
                 // Point i lies 210 - i seconds before now: 210 s for i = 0 and 121 s for i = 89,
                 // so the last older point is about two minutes before the run.
                 const vexilo::basics::DateTime x = now - (120 + 90 - i) * kSecond;
                 form.Series1->AddXY(x, 5000);
                 form.Series2->AddXY(x, 6000);
                 form.LineSeries3->AddXY(x, 20);
             }
             // This log is not written here, so the run starts it and the chart holds only the
             // points added above.
             return dir.File("second-run.log");
         }},
        {"a log whose clock went back an hour",
         [&] {
             std::vector<vexilo::basics::DateTime> times(1800 + 600);
             for (int i = 0; i < 1800; ++i) // 30 minutes up to two hours ago...
                 times[i] = now - 2.5 / 24 + i * kSecond;
             for (int i = 0; i < 600; ++i) // ...then an hour back, for ten minutes
                 times[1800 + i] = now - 3.0 / 24 + i * kSecond;
             return WriteLog("clock-back.log", times);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing between cases leaves only this case's older data before the run.
        form.ClearButton->click();
        const std::string log = c.before();
        form.fne->setText(QString::fromStdString(log)); // a log is charted as it is named
        ASSERT_GT(form.Series1->Count(), 0u);
        const double oldFirst = form.Series1->At(0).key;
        const double oldLast = form.Series1->At(form.Series1->Count() - 1).key;
        // Captured before the run, so that the run's points can be told apart from the older ones
        // below.
        const std::size_t oldCount = form.Series1->Count();
        Run(log, 10);
        ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();

        for (TimeChart* chart : {form.Chart1, form.Chart2}) {
            const QCPGraphDataContainer& points = *chart->graph(0)->data();
            // Run waited for ten more points, so at least oldCount + 10 must be on each chart,
            // with the run's first point at index oldCount.
            ASSERT_GE(points.size(), static_cast<int>(oldCount + 10));
            const double first = points.at(static_cast<int>(oldCount))->key,
                         last = (points.constEnd() - 1)->key;
            const QCPRange keys = chart->xAxis->range();
            EXPECT_GT(first, oldLast) << "the run is newer than all it follows";
            EXPECT_LE(keys.lower, oldFirst) << "all the data is shown";
            EXPECT_GE(keys.upper, last);
            // The space ahead: a quarter of the data's own span, or half a
            // minute, whichever is more; never sized from the gap.
            const double span = last - oldFirst;
            EXPECT_LE(keys.upper - last, std::max(0.25 * span, 30.0) * 1.02 + 2) << "space ahead, seconds";
            // On screen, the run stands in the right part of the plot.
            const QRect plot = chart->axisRect()->rect();
            // With the 0.6 factor, both ends of the run must sit in the right 40% of the plot.
            for (const double key : {first, last})
                EXPECT_GT(chart->xAxis->coordToPixel(key), plot.left() + 0.6 * plot.width());
            // The value axis holds every value with its usual modest margin.
            double lower = points.constBegin()->value, upper = lower;
            for (auto point = points.constBegin(); point != points.constEnd(); ++point) {
                lower = std::min(lower, point->value);
                upper = std::max(upper, point->value);
            }
            const QCPRange values = chart->yAxis->range();
            EXPECT_LE(values.lower, lower);
            EXPECT_GE(values.upper, upper);
            if (upper > lower) {
                // The value axis may span at most twice the data's range. When every value is
                // equal, this check is skipped, since any margin at all would exceed twice zero.
                EXPECT_LT(values.size(), 2 * (upper - lower));
            }
        }
        // Nothing is drawn across the time between the older data and the
        // run: nothing was measured there.
        const QImage image = form.Chart1->grab().toImage();
        const QRect plot = form.Chart1->axisRect()->rect();
        // Three pixels in from each end keep the drawn width of the two end points out of the band
        // that must stay empty.
        const int from = qCeil(form.Chart1->xAxis->coordToPixel(oldLast)) + 3;
        const int to = qFloor(form.Chart1->xAxis->coordToPixel(form.Series1->At(oldCount).key)) - 3;
        const int ink = testing_support::Ink(image, form.Series1->Colour(),
                                             QRect(QPoint(from, plot.top()), QPoint(to, plot.bottom())),
                                             form.Chart1->legend->outerRect());
        EXPECT_EQ(ink, 0) << "pixels " << from << " to " << to;
    }
}

// While a run goes on, the action button's tooltip names the log it writes. Naming another log
// mid-run must leave that tooltip unchanged, and once the run has stopped the tooltip is empty
// again.
TEST_F(LiveAxisTest, TheButtonNamesTheLogARunWritesWhileItRuns) {
    const std::string log = dir.File("run.log"), other = dir.File("other.log");
    EXPECT_TRUE(form.ActionButton->toolTip().isEmpty()) << "as designed";
    QString during, afterSwitch;
    form.fne->setText(QString::fromStdString(log));
    // Two points ensure the run is under way when the tooltip is read.
    When([&] { return form.Series1->Count() >= 2; },
         [&] {
             during = form.ActionButton->toolTip();
             form.fne->setText(QString::fromStdString(other)); // another log looked at meanwhile
             afterSwitch = form.ActionButton->toolTip();
             Click();
         });
    Click();
    EXPECT_TRUE(during.contains(QString::fromStdString(log))) << during.toStdString();
    EXPECT_EQ(afterSwitch, during) << "the run keeps its file, and so does the hint";
    EXPECT_TRUE(form.ActionButton->toolTip().isEmpty()) << "no run, no hint";
}

// What a file manager's drag carries.
QMimeData* Urls(const QList<QUrl>& urls) {
    // The caller owns the result. Drop keeps it in a unique_ptr, since Qt's drag and drop events
    // do not take ownership of their mime data.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void Drop(QWidget* target, const QList<QUrl>& urls) {
    std::unique_ptr<QMimeData> data(Urls(urls));
    // Both events go to the middle of the target.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, the drop is sent only when the enter event was accepted, so a refused
    // drag changes neither the file field nor the charts.
    if (!enter.isAccepted())
        return;
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

TEST_F(LiveAxisTest, ALogDroppedOnTheWindowIsNamedAndCharted) {
    // Three samples one second apart, so an accepted drop charts exactly three points.
    const std::string log = WriteLog("dropped.log", {46000, 46000 + kSecond, 46000 + 2 * kSecond});
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(log));
    struct Case {
        const char* label;
        QWidget* target;
        QList<QUrl> urls;
        bool taken;
    };
    // Only a single local file is taken: two files, even the same one twice, and a web address are
    // refused.
    const Case cases[] = {
        {"on a chart", form.Chart1, {url}, true},
        {"on the file field", form.fne->lineEdit(), {url}, true},
        {"two files", form.Chart1, {url, url}, false},
        {"a web address", form.Chart1, {QUrl(QStringLiteral("https://example.org/a.log"))}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptying the field and clearing the charts makes each case start with no log and no
        // points.
        form.fne->setText(QString());
        form.ClearButton->click();
        Drop(c.target, c.urls);
        EXPECT_EQ(form.fne->text(), c.taken ? QString::fromStdString(log) : QString());
        EXPECT_EQ(form.Series1->Count(), c.taken ? 3u : 0u);
    }
}

// The dark pixels below the plot, where the time labels are.
int TimeLabelInk(TimeChart* chart) {
    // Replotting first makes the grab show the axis as it stands now.
    chart->replot();
    const QImage image = chart->grab().toImage();
    const QRect plot = chart->axisRect()->rect();
    int ink = 0;
    // Counts pixels darker than gray 100 from four pixels below the plot's bottom edge to the
    // bottom of the image, across the plot's width. The four-pixel offset keeps the axis line
    // itself out of the count.
    for (int y = plot.bottom() + 4; y < image.height(); ++y)
        for (int x = plot.left(); x < plot.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 100;
    return ink;
}

TEST_F(LiveAxisTest, AnEmptyChartShowsNoTime) {
    for (TimeChart* chart : {form.Chart1, form.Chart2}) {
        // The chart's tab is made current so that the chart is on screen when it is grabbed.
        form.sPageControl1->setCurrentWidget(chart->parentWidget());
        EXPECT_EQ(TimeLabelInk(chart), 0) << "first start: no 1970";
        form.Series1->AddXY(46000, 1);
        form.LineSeries3->AddXY(46000, 1);
        // More than 50 dark pixels means time labels were drawn once a point exists; clearing must
        // remove them again.
        EXPECT_GT(TimeLabelInk(chart), 50) << "with data, its time";
        form.ClearButton->click();
        EXPECT_EQ(TimeLabelInk(chart), 0) << "cleared";
    }
}

} // namespace
