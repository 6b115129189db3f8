/*
 * Widget tests for the first chart's 3D view, driven through the main form's toolbar buttons and
 * mouse drags. A fixture shows the form and fills two series with 500 samples one second apart: a
 * sine around 1000 and a flat line at 1400. It also offers helpers to render the chart, drag on it
 * and look up toolbar buttons. The tests check four things: toggling 3D twice gives back the exact
 * 2D image, rotate and depth drags stay within the view's limits, paging and series visibility
 * still work in 3D, and a gap in the data breaks the line in both views.
 */
#include "View3D.h"

#include "ChartTime.h"
#include "ChartToolbar.h"
#include "LineSeries.h"
#include "Main.h"
#include "PageNavigator.h"
#include "TimeChart.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vexilo::app;
using namespace vexilo::charts;

namespace {

class View3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int i = 0; i < 500; ++i) {
            // x is in days: day 46000 plus i seconds, so the 500 samples span a little over eight
            // minutes.
            const double x = 46000.0 + i / 86400.0;
            form.Series1->AddXY(x, 1000 + 300 * std::sin(i / 30.0));
            form.Series2->AddXY(x, 1400);
        }
        // Series2 is switched active so both series draw, and a later test can hide its ribbon and
        // compare.
        form.Series2->SetActive(true);
    }
    // Renders the chart offscreen into an image, so frames can be compared pixel for pixel.
    QImage Render() { return form.Chart1->toPixmap().toImage(); }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(form.Chart1, Qt::LeftButton, {}, from);
        // The move is built by hand so that it carries the held left button in its buttons state
        // between the press and the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), form.Chart1->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.Chart1, &move);
        QTest::mouseRelease(form.Chart1, Qt::LeftButton, {}, to);
    }
    QToolButton* Button(ChartToolbar::Button which) { return form.tcomm->button(which); }
    // Gives the same time as sample i in SetUp, passed through ChartKey, so it can be compared
    // with the x axis range.
    static double ChartKeyOfSample(int i) { return ChartKey(46000.0 + i / 86400.0); }

    // Each test gets its own freshly built form from the fixture, so view settings never carry
    // over between tests.
    TForm1 form;
};

TEST_F(View3DTest, ToggledTwiceGivesTheExact2DView) {
    const QImage flat = Render();
    QTest::mouseClick(Button(ChartToolbar::Toggle3D), Qt::LeftButton);
    ASSERT_TRUE(form.Chart1->view3D().enabled);
    // Switching 3D on starts at a depth of 10 percent.
    EXPECT_EQ(form.Chart1->view3D().depthPercent, 10);
    const QImage deep = Render();
    EXPECT_NE(deep, flat);
    // The walls' colour shows only in 3D.
    int wallPixels = 0;
    // Only every second pixel in each direction is checked, and only an exact match with the wall
    // colour counts.
    for (int y = 0; y < deep.height(); y += 2)
        for (int x = 0; x < deep.width(); x += 2)
            wallPixels += deep.pixelColor(x, y) == QColor(255, 255, 224);
    EXPECT_GT(wallPixels, 100);
    QTest::mouseClick(Button(ChartToolbar::Toggle3D), Qt::LeftButton);
    EXPECT_FALSE(form.Chart1->view3D().enabled);
    // Equality with the first image shows that switching off leaves no trace of the 3D drawing.
    EXPECT_EQ(Render(), flat);
    EXPECT_FALSE(form.Chart2->view3D().enabled) << "the other chart keeps its view";
}

TEST_F(View3DTest, RotateAndDepthDragWithinLimits) {
    const QPoint centre = form.Chart1->axisRect()->rect().center();
    QTest::mouseClick(Button(ChartToolbar::Rotate), Qt::LeftButton);
    EXPECT_TRUE(form.Chart1->view3D().enabled) << "rotating switches 3D on";
    EXPECT_TRUE(Button(ChartToolbar::Toggle3D)->isChecked());
    const View3D before = form.Chart1->view3D();
    // Each drag works from the current view. A move of (20, -10) turns rotation by 10 and raises
    // elevation by 5, which is half a degree per pixel, with upward motion raising elevation.
    Drag(centre, centre + QPoint(20, -10));
    EXPECT_DOUBLE_EQ(form.Chart1->view3D().rotation, before.rotation + 10);
    EXPECT_DOUBLE_EQ(form.Chart1->view3D().elevation, before.elevation + 5);
    // A 2000 pixel move would run far past both limits. Rotation clamps at its maximum, and
    // elevation, pushed downward, clamps at its minimum.
    Drag(centre, centre + QPoint(2000, 2000));
    EXPECT_DOUBLE_EQ(form.Chart1->view3D().rotation, View3D::kMaxRotation);
    EXPECT_DOUBLE_EQ(form.Chart1->view3D().elevation, View3D::kMinElevation);

    QTest::mouseClick(Button(ChartToolbar::Depth), Qt::LeftButton);
    // Forty pixels upward add 20 to the depth: 10 plus 20 gives 30, so half a percent per pixel.
    Drag(centre, centre + QPoint(0, -40));
    EXPECT_EQ(form.Chart1->view3D().depthPercent, 30);
    Drag(centre, centre + QPoint(0, -1000));
    EXPECT_EQ(form.Chart1->view3D().depthPercent, View3D::kMaxDepth);
    Drag(centre, centre + QPoint(0, 1000));
    EXPECT_EQ(form.Chart1->view3D().depthPercent, View3D::kMinDepth);

    // Normal ends the depth mode, so the next drag must leave the view as it was.
    QTest::mouseClick(Button(ChartToolbar::Normal), Qt::LeftButton);
    const View3D kept = form.Chart1->view3D();
    Drag(centre, centre + QPoint(30, 30));
    EXPECT_EQ(form.Chart1->view3D().depthPercent, kept.depthPercent) << "Normal ends the mode";
    QTest::mouseClick(Button(ChartToolbar::AxisReset), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.Chart1->view3D().rotation, kept.rotation) << "axis reset leaves the angles";
    EXPECT_TRUE(form.Chart1->view3D().enabled);
}

TEST_F(View3DTest, PagingLegendAndSaveKeepWorkingIn3D) {
    QTest::mouseClick(Button(ChartToolbar::Toggle3D), Qt::LeftButton);
    // Ticking sCheckBox1 brings up the page navigator, and the x axis then starts at sample 450 of
    // the 500.
    QTest::mouseClick(form.sCheckBox1, Qt::LeftButton);
    EXPECT_EQ(form.Chart1->pageNavigator()->isHidden(), false);
    EXPECT_DOUBLE_EQ(form.Chart1->xAxis->range().lower, ChartKeyOfSample(450));
    const QImage bothRibbons = Render();
    form.Series2->SetActive(false);
    EXPECT_NE(Render(), bothRibbons) << "hiding a series takes its ribbon away";
    form.Series2->SetActive(true);
    // Showing the series again must restore the very same image.
    EXPECT_EQ(Render(), bothRibbons);
}

// Ten points a second apart, one alone a day later, ten more a day after
// that: two gaps where nothing was measured, in 2D and in 3D alike.
TEST(Gaps, TheLineBreaksAtAGapAndAPointAloneIsADot) {
    // A form of its own, not the fixture's, so Series1 holds only these 21 points.
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::vector<double> keys, values;
    for (int i = 0; i < 10; ++i) {
        keys.push_back(ChartKey(46000.0 + i / 86400.0));
        values.push_back(1000);
    }
    keys.push_back(ChartKey(46001.0));
    values.push_back(2000);
    for (int i = 0; i < 10; ++i) {
        keys.push_back(ChartKey(46002.0 + i / 86400.0));
        values.push_back(3000);
    }
    form.Series1->SetPoints(keys, values, true);
    // The count is 21: ten points, then the one alone, then ten more.
    ASSERT_EQ(form.Series1->Count(), 21u) << "the points are the samples: paging counts them";
    const QColor colour = form.Series1->Colour();
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "3D" : "2D");
        if (deep)
            QTest::mouseClick(form.tcomm->button(ChartToolbar::Toggle3D), Qt::LeftButton);
        ASSERT_EQ(form.Chart1->view3D().enabled, deep);
        const QImage image = form.Chart1->toPixmap().toImage();
        const QCPAxis* x = form.Chart1->xAxis;
        const QRect plot = form.Chart1->axisRect()->rect();
        // Rounding is chosen so the gap strips lie strictly between the runs: the ceiling past the
        // first run's end, the floor before the last run's start.
        const int firstEnd = qCeil(x->coordToPixel(keys[9])), alone = qRound(x->coordToPixel(keys[10])),
                  lastStart = qFloor(x->coordToPixel(keys[11]));
        // A ribbon reaches up and right of its line.
        const int depth = qCeil(form.Chart1->view3D().OffsetX(form.Chart1->viewport().width())) + 2;
        // Counts pixels near the series colour in a full-height strip of the plot. The legend's
        // rectangle is left out so that its sample line does not count.
        const auto columns = [&](int left, int right) {
            return testing_support::Ink(image, colour,
                                        QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom())),
                                        form.Chart1->legend->outerRect());
        };
        // Each gap strip starts 4 pixels past the line's end plus the ribbon's reach and stops 4
        // pixels before the next point, so only drawing across the gap would show up.
        EXPECT_EQ(columns(firstEnd + 4 + depth, alone - 4), 0) << "nothing drawn across the first gap";
        EXPECT_EQ(columns(alone + 4 + depth, lastStart - 4), 0) << "nor across the second";
        // The strip for the point alone runs from 2 pixels left of it to 2 pixels right plus the
        // ribbon depth.
        EXPECT_GT(columns(alone - 2, alone + 2 + depth), 0) << "the point alone is drawn";
    }
}

} // namespace
