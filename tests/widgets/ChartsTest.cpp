/*
 * Widget tests for the main form's two charts. Series1 and Series2 sit on Chart1 and LineSeries3
 * on Chart2, each chart with its own toolbar and page navigator. Most tests build a TForm1, add
 * samples one second apart with AddSamples and check the charts through their QCustomPlot axes,
 * buttons and texts. Paging is tested on its own first, then through sCheckBox1, which pages both
 * charts at 50 points. Drawing tests compare grabbed images with DifferentPixels and wait until a
 * chart has no update pending. Export tests write into a TempDir.
 */
#include "ChartExport.h"
#include "ChartTime.h"
#include "ChartToolbar.h"
#include "LineSeries.h"
#include "Main.h"
#include "PageNavigator.h"
#include "Paging.h"
#include "TempDir.h"
#include "TimeChart.h"
#include "WidgetTestSupport.h"
#include "Wine.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vexilo::app;
using namespace vexilo::charts;

namespace {

// Every sample time is this day number plus seconds / 86400.
constexpr double kDay0 = 46000.0; // 2025-12-09

// Adds count samples one second apart, as a run does.
void AddSamples(TForm1& form, int count, int from = 0) {
    // Sample i has curr 1000 + i, peak 2000 + i and system i % 100; after 30 samples the peak
    // series reaches 2029, the value the legend test checks.
    for (int i = from; i < from + count; ++i) {
        const vexilo::basics::DateTime x = kDay0 + i / 86400.0;
        form.Series1->AddXY(x, 1000 + i);
        form.Series2->AddXY(x, 2000 + i);
        form.LineSeries3->AddXY(x, i % 100);
    }
}

// Counts the paint events a widget gets while it lives.
class PaintCounter : public QObject {
public:
    // Counts Paint events through an event filter and returns false, so the widget still paints as
    // usual.
    PaintCounter(QWidget* widget, int& paints) : paints_(paints) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        paints_ += event->type() == QEvent::Paint;
        return false;
    }

private:
    int& paints_;
};

// The axis key of sample i, converted from its day-based time by ChartKey.
double Key(int i) {
    return ChartKey(kDay0 + i / 86400.0);
}

TEST(Charts, SetUpAsDesigned) {
    TForm1 form;
    struct Expected {
        LineSeries* series;
        TimeChart* chart;
        QString title;
        bool active;
        QColor colour;
    };
    // Series2 starts hidden, and LineSeries3's colour is not checked: an invalid QColor skips the
    // comparison.
    const Expected expected[] = {
        {form.Series1, form.Chart1, QStringLiteral("Текущая"), true, QColor(68, 102, 163)},
        {form.Series2, form.Chart1, QStringLiteral("Пиковая"), false, QColor(Qt::red)},
        {form.LineSeries3, form.Chart2, QStringLiteral("Система"), true, QColor()},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.title.toStdString());
        ASSERT_NE(e.series, nullptr);
        EXPECT_EQ(e.series->Title(), e.title);
        EXPECT_EQ(e.series->Active(), e.active);
        const auto& held = e.chart->Series();
        // The graph at the series' index on its chart is the one checked for having no point
        // markers.
        const auto at =
            std::find_if(held.begin(), held.end(), [&](const auto& s) { return s.get() == e.series; });
        ASSERT_NE(at, held.end()) << "on its chart";
        EXPECT_EQ(e.chart->graph(static_cast<int>(at - held.begin()))->scatterStyle().shape(),
                  QCPScatterStyle::ssNone);
        if (e.colour.isValid()) {
            EXPECT_EQ(e.series->Colour(), e.colour);
        }
    }
    const std::pair<ChartToolbar::Button, QString> hints[] = {
        {ChartToolbar::AxisReset, QStringLiteral("Исходное положение")},
        {ChartToolbar::Copy, QStringLiteral("Копировать")},
        {ChartToolbar::Move, QStringLiteral("Движение")},
        {ChartToolbar::Depth, QStringLiteral("Глубина")},
        {ChartToolbar::Print, QStringLiteral("Печатать")},
        {ChartToolbar::Rotate, QStringLiteral("Вращение")},
        {ChartToolbar::Save, QStringLiteral("Сохранить")},
    };
    // Both toolbars are 37 px wide, have the same hints and start in Normal mode.
    for (ChartToolbar* toolbar : {form.tcomm, form.tcomm2}) {
        EXPECT_EQ(toolbar->width(), 37);
        for (const auto& [button, hint] : hints)
            EXPECT_EQ(toolbar->button(button)->toolTip(), hint);
        EXPECT_TRUE(toolbar->button(ChartToolbar::Normal)->isChecked());
        EXPECT_FALSE(toolbar->button(ChartToolbar::AxisReset)->icon().isNull());
    }
    EXPECT_EQ(form.tcomm->chart(), form.Chart1);
    EXPECT_EQ(form.tcomm2->chart(), form.Chart2);
}

// Mode buttons act as one exclusive group per toolbar; Zoom also switches the selection rectangle
// to zooming, and Chart2 keeps its mode.
TEST(Charts, ToolbarModesAreExclusive) {
    TForm1 form;
    ChartToolbar* toolbar = form.tcomm;
    QTest::mouseClick(toolbar->button(ChartToolbar::Move), Qt::LeftButton);
    EXPECT_EQ(form.Chart1->mouseMode(), TimeChart::MouseMode::Move);
    EXPECT_FALSE(toolbar->button(ChartToolbar::Normal)->isChecked());
    QTest::mouseClick(toolbar->button(ChartToolbar::Zoom), Qt::LeftButton);
    EXPECT_EQ(form.Chart1->mouseMode(), TimeChart::MouseMode::Zoom);
    EXPECT_EQ(form.Chart1->selectionRectMode(), QCP::srmZoom);
    EXPECT_FALSE(toolbar->button(ChartToolbar::Move)->isChecked());
    QTest::mouseClick(toolbar->button(ChartToolbar::Normal), Qt::LeftButton);
    EXPECT_EQ(form.Chart1->mouseMode(), TimeChart::MouseMode::Normal);
    EXPECT_EQ(form.Chart2->mouseMode(), TimeChart::MouseMode::Normal) << "the other chart is untouched";
}

TEST(Paging, PagesOfFiftyByIndex) {
    struct Case {
        std::size_t count, pages;
        std::pair<std::size_t, std::size_t> lastPage;
    };
    // Range is half-open [first, last): with 120 points the last page is {100, 120}, and with none
    // it is {0, 0} on the only page.
    const Case cases[] = {
        {0, 1, {0, 0}}, {1, 1, {0, 1}}, {50, 1, {0, 50}}, {51, 2, {50, 51}}, {120, 3, {100, 120}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Paging paging;
        paging.SetCount(c.count);
        EXPECT_EQ(paging.Range(), std::make_pair(std::size_t{0}, c.count)) << "off: every point";
        paging.SetPointsPerPage(50);
        EXPECT_EQ(paging.PageCount(), c.pages);
        EXPECT_EQ(paging.Page(), c.pages) << "starts on the newest page";
        EXPECT_EQ(paging.Range(), c.lastPage);
        // SetPage clamps: page 0 becomes 1, and page 99 becomes the last page.
        paging.SetPage(0);
        EXPECT_EQ(paging.Page(), 1u);
        paging.SetPage(99);
        EXPECT_EQ(paging.Page(), c.pages);
    }
}

// Growth moves the page only when it is the last one: at 50 to 51 points page 2 follows. Page 1
// stays when 101 points make three pages. Page 3 of 3 follows to page 4 of 151 points.
TEST(Paging, LastPageFollowsNewPointsAnEarlierPageStays) {
    Paging paging;
    paging.SetPointsPerPage(50);
    paging.SetCount(50);
    paging.SetCount(51);
    EXPECT_EQ(paging.Page(), 2u) << "on the last page: follows";
    paging.SetPage(1);
    paging.SetCount(101);
    EXPECT_EQ(paging.Page(), 1u) << "moved back: stays";
    paging.SetPage(3);
    paging.SetCount(151);
    EXPECT_EQ(paging.Page(), 4u);
    paging.Reset();
    EXPECT_EQ(paging.Page(), 1u);
    EXPECT_EQ(paging.PageCount(), 1u);
}

TEST(Charts, PagingBoxPagesBothCharts) {
    struct Case {
        int count;
        QString text;
        bool back, forward;
        int firstShown, lastShown; // indices of the points at the ends of the X range
    };
    // With 51 points the newest page holds one point, so the axis shows a short range around it
    // instead of two equal ends.
    const Case cases[] = {
        {1, QStringLiteral("Стр. 1 из 1"), false, false, 0, 0},
        {50, QStringLiteral("Стр. 1 из 1"), false, false, 0, 49},
        {51, QStringLiteral("Стр. 2 из 2"), true, false, 50, 50},
        {120, QStringLiteral("Стр. 3 из 3"), true, false, 100, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TForm1 form;
        AddSamples(form, c.count);
        QTest::mouseClick(form.sCheckBox1, Qt::LeftButton);
        ASSERT_TRUE(form.sCheckBox1->isChecked());
        // Both charts get the same navigator state from one tick; back buttons are on unless on
        // page 1, and forward buttons unless on the last page.
        for (TimeChart* chart : {form.Chart1, form.Chart2}) {
            PageNavigator* pager = chart->pageNavigator();
            EXPECT_FALSE(pager->isHidden());
            EXPECT_EQ(pager->Text(), c.text);
            EXPECT_EQ(pager->firstButton()->isEnabled(), c.back);
            EXPECT_EQ(pager->previousButton()->isEnabled(), c.back);
            EXPECT_EQ(pager->nextButton()->isEnabled(), c.forward);
            EXPECT_EQ(pager->lastButton()->isEnabled(), c.forward);
            const QCPRange shown = chart->xAxis->range();
            if (c.firstShown == c.lastShown) {
                EXPECT_TRUE(shown.contains(Key(c.firstShown)));
                EXPECT_LT(shown.size(), 5.0);
            } else {
                EXPECT_DOUBLE_EQ(shown.lower, Key(c.firstShown));
                EXPECT_DOUBLE_EQ(shown.upper, Key(c.lastShown));
            }
        }
        QTest::mouseClick(form.sCheckBox1, Qt::LeftButton);
        EXPECT_TRUE(form.Chart1->pageNavigator()->isHidden());
        const QCPRange all = form.Chart1->xAxis->range();
        // When unticked, every point is back in range, with a margin of under two keys before the
        // first.
        EXPECT_TRUE(all.contains(Key(0)) && all.contains(Key(c.count - 1))) << "unticked: all points again";
        EXPECT_GT(all.lower, Key(0) - 2);
    }
}

// The two navigators page independently. Chart2 is moved back to page 2 and stays there when 40
// samples make 160 points and four pages. Chart1, still on its last page, follows to page 4, whose
// first point is index 150.
TEST(Charts, PageButtonsMoveAndLivePointsFollowTheLastPage) {
    TForm1 form;
    AddSamples(form, 120);
    form.sCheckBox1->setChecked(true);
    PageNavigator* pager = form.Chart2->pageNavigator();
    QTest::mouseClick(pager->firstButton(), Qt::LeftButton);
    EXPECT_EQ(pager->Text(), QStringLiteral("Стр. 1 из 3"));
    EXPECT_DOUBLE_EQ(form.Chart2->xAxis->range().upper, Key(49));
    QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    EXPECT_EQ(pager->Text(), QStringLiteral("Стр. 2 из 3"));
    AddSamples(form, 40, 120);
    EXPECT_EQ(pager->Text(), QStringLiteral("Стр. 2 из 4")) << "moved back: stays";
    EXPECT_EQ(form.Chart1->pageNavigator()->Text(), QStringLiteral("Стр. 4 из 4"))
        << "on the last page: follows";
    EXPECT_DOUBLE_EQ(form.Chart1->xAxis->range().lower, Key(150));
    QTest::mouseClick(pager->lastButton(), Qt::LeftButton);
    EXPECT_EQ(pager->Text(), QStringLiteral("Стр. 4 из 4"));
    QTest::mouseClick(form.ClearButton, Qt::LeftButton);
    EXPECT_EQ(pager->Text(), QStringLiteral("Стр. 1 из 1"));
}

// A wheel event of 960 angle units at the centre of the axis rectangle, which the test expects to
// shrink the key range to under half.
void WheelZoom(TimeChart* chart) {
    const QPointF centre = chart->axisRect()->rect().center();
    QWheelEvent wheel(centre, chart->mapToGlobal(centre), QPoint(), QPoint(0, 960), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
}

TEST(Charts, AxisResetRestoresOnlyItsOwnChart) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AddSamples(form, 200);
    // Showing Chart2's tab lays it out before its full range is read.
    form.sPageControl1->setCurrentWidget(form.sTabSheet2);
    form.Chart2->replot();
    const QCPRange full = form.Chart2->xAxis->range();
    WheelZoom(form.Chart2);
    WheelZoom(form.Chart1);
    const QCPRange zoomedMemory = form.Chart1->xAxis->range();
    ASSERT_LT(form.Chart2->xAxis->range().size(), full.size() / 2);
    // A zoomed chart stops following data, so a new sample leaves its range alone.
    EXPECT_FALSE(form.Chart2->FollowsData());
    AddSamples(form, 1, 200);
    EXPECT_LT(form.Chart2->xAxis->range().size(), full.size()) << "a zoomed chart does not jump back";

    // AxisReset on tcomm2 sets Chart2 back to the range of all 201 points and to following data;
    // Chart1 keeps its zoom.
    QTest::mouseClick(form.tcomm2->button(ChartToolbar::AxisReset), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.Chart2->xAxis->range().lower, Key(0));
    EXPECT_DOUBLE_EQ(form.Chart2->xAxis->range().upper, Key(200));
    EXPECT_TRUE(form.Chart2->FollowsData());
    EXPECT_EQ(form.Chart1->xAxis->range(), zoomedMemory) << "the memory chart is unchanged";
}

// Pixels of a that b has nowhere within one pixel around, and the other way
// round: a curve drawn a fraction of a pixel apart, with other antialiasing,
// still matches; a missing or misplaced one does not.
int DifferentPixels(const QImage& a, const QImage& b) {
    // For each pixel of from, except the one-pixel border (which keeps neighbours inside the
    // image), finds the smallest sum of channel differences to the 3×3 block around it in in.
    // Anything above 96 of a possible 765 counts as unmatched.
    auto unmatched = [](const QImage& from, const QImage& in) {
        int count = 0;
        for (int y = 1; y + 1 < from.height(); ++y)
            for (int x = 1; x + 1 < from.width(); ++x) {
                const QColor p = from.pixelColor(x, y);
                int nearest = 3 * 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QColor q = in.pixelColor(x + dx, y + dy);
                        nearest =
                            std::min(nearest, std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                                  std::abs(p.blue() - q.blue()));
                    }
                if (nearest > 96)
                    ++count;
            }
        return count;
    };
    // Both directions, so a curve missing from b and a curve b has extra both count.
    return unmatched(a, b) + unmatched(b, a);
}

TEST(Charts, LivePointsThatFitTheAxesCostNoWholeFrameAndLookTheSame) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TimeChart* chart = form.Chart1;
    form.Series2->SetActive(true);
    int sample = 0;
    double second = 0;
    // Curr swings 1000 ± 200 and peak stays at 1250, so the axes set by the first ten samples hold
    // every later value. Each call waits until the chart is drawn and may take new segments.
    auto add = [&](int count, double step) {
        for (int i = 0; i < count; ++i, ++sample, second += step) {
            const vexilo::basics::DateTime x = kDay0 + second / 86400.0;
            form.Series1->AddXY(x, 1000 + 200 * std::sin(sample / 1.5)); // all of its range in 10 samples
            form.Series2->AddXY(x, 1250);
        }
        // On screen, and past the limit on screen updates.
        ASSERT_TRUE(
            testing_support::WaitUntil([&] { return !chart->UpdatePending() && chart->SegmentsDue(); }));
    };
    add(10, 1);
    const QCPRange keys = chart->xAxis->range(), values = chart->yAxis->range();
    EXPECT_GT(keys.upper, Key(9) + 20) << "the time axis has space for the next samples";
    int wholeFrames = 0;
    QObject::connect(chart, &QCustomPlot::afterReplot, [&] { ++wholeFrames; });
    // A few points are drawn over the last frame; many are put into it.
    for (const auto& [count, step] : {std::pair{15, 1.0}, std::pair{80, 0.05}}) {
        SCOPED_TRACE(count);
        const QImage before = chart->grab().toImage();
        add(count, step);
        EXPECT_EQ(wholeFrames, 0);
        EXPECT_EQ(chart->xAxis->range(), keys);
        EXPECT_EQ(chart->yAxis->range(), values);
        const QImage live = chart->grab().toImage();
        EXPECT_GT(DifferentPixels(before, live), 100) << "the new segments are on screen";
        // A whole frame for comparison; replot itself fires afterReplot, so the count is reset
        // after it.
        chart->replot();
        wholeFrames = 0;
        // Where two segments meet, the newer one is drawn over the older one's
        // end: a joint may differ by a pixel, a whole segment may not.
        EXPECT_LT(DifferentPixels(live, chart->grab().toImage()), 40)
            << "and look as a whole frame draws them";
    }
    add(60, 1); // past the space left: the axes grow, the frame is redrawn
    EXPECT_GT(wholeFrames, 0);
    // The grown axis reaches past the newest sample's key.
    EXPECT_GT(chart->xAxis->range().upper, ChartKey(kDay0 + (second - 1) / 86400.0));
}

TEST(Charts, LiveTimeAxisMakesRoomForSixtyStepsAndHalfAMinute) {
    // Room ahead of the newest point is 60 steps or 30 s, whichever is more: a 1 s step gives 60,
    // a 0.1 s step 30 (60 steps would be only 6) and a 2 s step 120.
    for (const auto& [step, spaceAhead] : {std::pair{1.0, 60.0}, {0.1, 30.0}, {2.0, 120.0}}) {
        SCOPED_TRACE(step);
        TForm1 form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Chart1->SetSamplingStep(step); // as a run does
        // From the first point on, and again when a point reaches the end.
        int i = 0;
        for (int growth = 0; growth < 2; ++growth) {
            const double before = form.Chart1->xAxis->range().upper;
            // Adds points until the axis end moves, which happens at the first point and then when
            // a point reaches the end.
            for (; i < 1000 && form.Chart1->xAxis->range().upper == before; ++i)
                form.Series1->AddXY(kDay0 + i * step / 86400.0, 1000);
            // Room is measured from the point that made the axis grow; it must be at least the
            // expected room and under 10% more.
            const double ahead =
                form.Chart1->xAxis->range().upper - ChartKey(kDay0 + (i - 1) * step / 86400.0);
            EXPECT_GT(ahead, spaceAhead - 0.01);
            EXPECT_LT(ahead, spaceAhead * 1.1);
        }
    }
}

TEST(Charts, ASampleAddedInABatchIsPaintedOnceWhenTheBatchEnds) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AddSamples(form, 10);
    // The chart must be idle and free to draw before the first batch, so that batch can paint at
    // once.
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] { return !form.Chart1->UpdatePending() && form.Chart1->SegmentsDue(); }));
    int paints = 0;
    PaintCounter counter(form.Chart1, paints);
    auto sample = [&](int i) {
        // The batch covers both charts and ends when the lambda returns, which is where the paint
        // is expected.
        const TimeChart::PointBatch batch{form.Chart1, form.Chart2};
        AddSamples(form, 1, i);
        EXPECT_EQ(paints, 0) << "nothing is painted while the sample is added";
    };
    sample(10);
    EXPECT_EQ(paints, 1) << "painted as the batch ends, with no event to wait for";
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1) << "and once only";
    paints = 0;
    // Right after a paint, the limit on screen updates defers this sample: it is pending, then
    // painted once.
    sample(11); // within the limit on screen updates: shown a little later
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(form.Chart1->UpdatePending());
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !form.Chart1->UpdatePending(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1) << "once, with nothing more waiting";
}

TEST(Charts, LegendBoxShowsAndHidesASeries) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AddSamples(form, 30);
    form.Chart1->replot();
    // Legend item 1 is the peak series' entry; clicking it toggles Series2.
    QCPAbstractLegendItem* peakEntry = form.Chart1->legend->item(1);
    ASSERT_NE(peakEntry, nullptr);
    EXPECT_FALSE(form.Series2->Active());
    QTest::mouseClick(form.Chart1, Qt::LeftButton, {}, peakEntry->rect().center());
    EXPECT_TRUE(form.Series2->Active());
    EXPECT_EQ(form.Series2->Count(), 30u) << "points added while hidden are all there";
    // Shown again, Series2 has all 30 points and the axis takes in its top value, 2000 + 29.
    EXPECT_GE(form.Chart1->yAxis->range().upper, 2029) << "the axes take the shown series in";
    QTest::mouseClick(form.Chart1, Qt::LeftButton, {}, peakEntry->rect().center());
    EXPECT_FALSE(form.Series2->Active());
    EXPECT_LT(form.Chart1->yAxis->range().upper, 2000);
}

TEST(Charts, ClearEmptiesAllThreeSeries) {
    TForm1 form;
    AddSamples(form, 10);
    QTest::mouseClick(form.ClearButton, Qt::LeftButton);
    EXPECT_EQ(form.Series1->Count(), 0u);
    EXPECT_EQ(form.Series2->Count(), 0u);
    EXPECT_EQ(form.LineSeries3->Count(), 0u);
    AddSamples(form, 1, 10);
    EXPECT_EQ(form.Series1->Count(), 1u) << "a new line starts";
}

TEST(Charts, SaveCopyAndPrint) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AddSamples(form, 100);
    testing_support::TempDir dir;
    // SaveChart picks the format from the extension; each file must be over 1000 bytes, and PNG
    // and PDF are checked by their first bytes.
    for (const char* name : {"chart.png", "chart.pdf", "chart.jpg", "chart.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(dir.File(name));
        ASSERT_TRUE(SaveChart(form.Chart1, path));
        EXPECT_GT(QFileInfo(path).size(), 1000);
    }
    EXPECT_TRUE(testing_support::ReadAll(dir.File("chart.png")).starts_with("\x89PNG"));
    EXPECT_TRUE(testing_support::ReadAll(dir.File("chart.pdf")).starts_with("%PDF"));

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(form.tcomm->button(ChartToolbar::Copy), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    // Copy puts an image of the chart's own size on the clipboard.
    EXPECT_EQ(copied.size(), form.Chart1->size());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("printed.pdf")));
    PrintChart(form.Chart1, printer);
    EXPECT_GT(QFileInfo(QString::fromStdString(dir.File("printed.pdf"))).size(), 1000);
}

TEST(Charts, SaveButtonWritesTheChosenFileOrSaysWhyNot) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AddSamples(form, 10);
    testing_support::TempDir dir;
    testing_support::MessageCatcher messages;
    // The dialog's answer: a file in this folder, or in a folder that is not there.
    for (const std::string& path : {dir.File("saved.png"), dir.File("no-such-folder/saved.png")}) {
        SCOPED_TRACE(path);
        messages.messages.clear();
        // The single-shot timer runs once the modal file dialog's loop is running; it picks the
        // path and accepts, so the click returns after saving.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(form.tcomm->button(ChartToolbar::Save), Qt::LeftButton);
        const bool saved = QFileInfo::exists(QString::fromStdString(path));
        // Saving gives no message; failing to save, as for the missing folder, gives exactly one
        // "Cannot create file" message naming the path.
        EXPECT_EQ(saved, messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();
        if (!saved) {
            EXPECT_EQ(messages.messages,
                      QStringList{QStringLiteral("Cannot create file ") + QString::fromStdString(path)});
        }
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir.File("saved.png"))));
}

} // namespace

namespace {

// For spans from ten seconds to a week, tick labels inside the axis rectangle must not overlap,
// and neighbouring ticks must not share a label.
TEST(Charts, TimeLabelsNeverOverlapFromTenSecondsToAWeek) {
    if (testing_support::UnderWine())
        GTEST_SKIP() << "under Wine the text measures 11 pixels a character at 8 points, in the "
                        "offscreen and the Windows platform alike; the real window's screenshot shows it";
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const double spans[] = {10, 60, 600, 3600, 6 * 3600, 86400, 3 * 86400, 7 * 86400}; // seconds
    for (const double span : spans) {
        SCOPED_TRACE(testing::Message() << span << " s");
        form.Series1->Clear();
        // Two points a span apart set the key range the ticks are chosen for.
        form.Series1->AddXY(46000.0, 1);
        form.Series1->AddXY(46000.0 + span / 86400, 2);
        form.Chart1->replot();
        QCPAxis* axis = form.Chart1->xAxis;
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        ASSERT_GE(ticks.size(), 2);
        const QFontMetrics metrics(axis->tickLabelFont());
        double previousRight = -1e9;
        QString previous;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            const double centre = axis->coordToPixel(ticks[i]);
            // Ticks outside the axis rectangle are not drawn, so they are skipped.
            if (centre < axis->axisRect()->left() || centre > axis->axisRect()->right())
                continue;
            // Labels are centred on their tick, so each reaches half its measured width to each
            // side.
            const double half = metrics.boundingRect(QRect(), Qt::AlignCenter, labels[i]).width() / 2.0;
            EXPECT_LT(previousRight, centre - half)
                << previous.toStdString() << " | " << labels[i].toStdString();
            EXPECT_NE(labels[i], previous) << "two ticks with the same label";
            previousRight = centre + half;
            previous = labels[i];
        }
    }
}

} // namespace
