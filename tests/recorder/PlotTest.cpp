// The recorder's pictures: the SVG written, drawn by a real SVG renderer
// (rsvg-convert) and checked by its pixels.
#include "ChartColours.h"
#include "LogFormat.h"
#include "RecorderRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using recorder_testing::ReadAll;
using recorder_testing::RecorderTest;
using recorder_testing::Result;

constexpr int kWidth = 800, kHeight = 400;
// Where the plot area lies in a picture of that size: what the tests look at.
constexpr int kPlotLeft = 64, kPlotRight = 760, kPlotTop = 34, kPlotBottom = 356;

// A log of samples `step` seconds apart from 13.12.2026 09:00; value(i) gives
// sample i's memory, or nothing where the log has no sample. Written as the
// window writes it.
std::string WriteLog(const std::string& path, std::size_t samples, double step,
                     const std::function<std::optional<double>(std::size_t)>& value,
                     const std::string& note = {}) {
    std::string text = vexilo::samplelog::LogHeader() + note;
    text.reserve(samples * 40);
    for (std::size_t i = 0; i < samples; ++i)
        if (const auto kib = value(i)) {
            const auto curr = static_cast<std::int64_t>(*kib);
            text += vexilo::samplelog::FormatDataLine(
                {46004.375 + static_cast<double>(i) * step / 86400, curr, curr + 500, 5});
        }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A picture drawn from an SVG, pixel by pixel.
class Picture {
public:
    explicit Picture(const std::string& svg) {
        const std::string raw = svg + ".rgb";
        const std::string command = "rsvg-convert -w " + std::to_string(kWidth) + " -h " +
                                    std::to_string(kHeight) + " '" + svg +
                                    "' | convert png:- -depth 8 'rgb:" + raw + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        pixels_ = ReadAll(raw);
        EXPECT_EQ(pixels_.size(), std::size_t{kWidth} * kHeight * 3);
    }
    // Whether a pixel is of the colour, blended with the grey or white behind
    // it as a thin line's edge is: its departure from grey points the way the
    // colour's does.
    bool Is(int x, int y, vexilo::samplelog::Rgb colour) const {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
        if (at + 2 >= pixels_.size())
            return false;
        const double p[3] = {static_cast<double>(static_cast<std::uint8_t>(pixels_[at])),
                             static_cast<double>(static_cast<std::uint8_t>(pixels_[at + 1])),
                             static_cast<double>(static_cast<std::uint8_t>(pixels_[at + 2]))};
        const double c[3] = {static_cast<double>(colour.red), static_cast<double>(colour.green),
                             static_cast<double>(colour.blue)};
        const double pm = (p[0] + p[1] + p[2]) / 3, cm = (c[0] + c[1] + c[2]) / 3;
        double dot = 0, norm = 0;
        for (int i = 0; i < 3; ++i) {
            dot += (p[i] - pm) * (c[i] - cm);
            norm += (c[i] - cm) * (c[i] - cm);
        }
        const double share = dot / norm;
        double residual = 0;
        for (int i = 0; i < 3; ++i)
            residual += std::pow(p[i] - pm - share * (c[i] - cm), 2);
        return share >= 0.3 && std::sqrt(residual) < 20;
    }
    // How many pixels of a colour a rectangle holds.
    int Count(int left, int right, int top, int bottom, vexilo::samplelog::Rgb colour) const {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                count += Is(x, y, colour);
        return count;
    }

private:
    std::string pixels_;
};

class PlotTest : public RecorderTest {
protected:
    Result Plot(std::vector<std::string> args) {
        args.insert(args.begin(), "plot");
        return Run(args);
    }
    const std::string svg = dir.File("out.svg");
};

// One hour flat, an hour with nothing, an hour flat again higher.
TEST_F(PlotTest, AGapIsDrawnAsAGapAndTheTrendOnlyOverThePartChosen) {
    const std::string log =
        WriteLog(dir.File("gap.log"), 1081, 10, [](std::size_t i) -> std::optional<double> {
            if (i > 360 && i < 720)
                return std::nullopt;
            return i <= 360 ? 50000 : 55000;
        });
    const Result result = Plot({log, "-o", svg, "--until", "1h", "--width", "800", "--height", "400"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Picture picture(svg);
    const vexilo::samplelog::Rgb blue = vexilo::samplelog::kCurrentColour;
    const int third = (kPlotRight - kPlotLeft) / 3;
    EXPECT_GT(picture.Count(kPlotLeft + 10, kPlotLeft + third - 10, kPlotTop, kPlotBottom, blue), 100)
        << "the first hour";
    EXPECT_GT(picture.Count(kPlotRight - third + 10, kPlotRight - 10, kPlotTop, kPlotBottom, blue), 100)
        << "the last hour";
    EXPECT_EQ(picture.Count(kPlotLeft + third + 10, kPlotRight - third - 10, kPlotTop, kPlotBottom, blue), 0)
        << "nothing drawn where nothing was measured, the trend included";
    EXPECT_GT(picture.Count(kPlotLeft, kPlotRight, kPlotTop, kPlotBottom, vexilo::samplelog::kPeakColour),
              100)
        << "the window's log: its peak drawn";
    EXPECT_NE(ReadAll(svg).find("trend +0 KiB/h"), std::string::npos);
}

TEST_F(PlotTest, TheTrendLineRisesAtItsRate) {
    // 10 MiB an hour over an hour, one sample a minute.
    const std::string log = WriteLog(dir.File("grows.log"), 61, 60, [](std::size_t minute) {
        return 50000 + 10240.0 * static_cast<double>(minute) / 60;
    });
    ASSERT_EQ(Plot({log, "-o", svg}).status, 0);
    const std::string text = ReadAll(svg);
    EXPECT_NE(text.find("trend +10.0 MiB/h (R² 1.00)"), std::string::npos) << text;
    const Picture picture(svg);
    // The line and the trend over it climb from 48.8 to 58.8 MiB on an axis
    // from 47.5 to 60: near the bottom at the left, some way up in the middle.
    const auto y = [](double mib) {
        return static_cast<int>(kPlotBottom - (mib - 47.5) / 12.5 * (kPlotBottom - kPlotTop));
    };
    EXPECT_GT(
        picture.Count(kPlotLeft + 1, kPlotLeft + 20, y(49.5), y(48.5), vexilo::samplelog::kCurrentColour), 5);
    EXPECT_GT(picture.Count(405, 415, y(54.3), y(53.3), vexilo::samplelog::kCurrentColour), 5)
        << "half way: 53.8 MiB";
    EXPECT_EQ(
        picture.Count(kPlotLeft + 1, kPlotLeft + 20, kPlotTop, y(52), vexilo::samplelog::kCurrentColour), 0);
}

// Ten samples a second share each second of the log: spread within it, a
// steady rise is drawn as a line, not as stairs of a step a second.
TEST_F(PlotTest, ASteadyRiseSampledTenTimesASecondIsALine) {
    const std::string log = WriteLog(dir.File("tenth.log"), 200, 0.1,
                                     [](std::size_t i) { return 50000 + 50.0 * static_cast<double>(i); });
    ASSERT_EQ(Plot({log, "-o", svg}).status, 0);
    const Picture picture(svg);
    // Left of the legend, every pixel column crosses the line in a few pixels;
    // a step would stand some 15 pixels tall in one.
    int tallest = 0, crossed = 0;
    for (int x = kPlotLeft + 10; x < 400; ++x) {
        const int pixels = picture.Count(x, x, kPlotTop, kPlotBottom - 1, vexilo::samplelog::kCurrentColour);
        tallest = std::max(tallest, pixels);
        crossed += pixels > 0;
    }
    EXPECT_GT(crossed, 300) << "the line crosses every column";
    EXPECT_LE(tallest, 6);
}

TEST_F(PlotTest, EverySpikeOfALongLogStaysVisible) {
    // A million samples a second apart, flat but for one sample.
    const std::string log = WriteLog(dir.File("long.log"), 1'000'000, 1,
                                     [](std::size_t i) { return i == 400'000 ? 80000.0 : 50000.0; });
    ASSERT_EQ(Plot({log, "-o", svg}).status, 0);
    EXPECT_LT(ReadAll(svg).size(), 200'000u) << "reduced to what the width shows";
    const Picture picture(svg);
    // The spike reaches the top quarter, left of the legend.
    const int quarter = (kPlotBottom - kPlotTop) / 4;
    EXPECT_GT(picture.Count(kPlotLeft + 200, kPlotLeft + 400, kPlotTop, kPlotTop + quarter,
                            vexilo::samplelog::kCurrentColour),
              0);
}

TEST_F(PlotTest, SeveralLogsEachInTheirColourAndNoPeakWhereTheLogHasNone) {
    const std::string window = WriteLog(dir.File("a.log"), 61, 60, [](std::size_t) { return 50000.0; });
    const std::string pss = WriteLog(
        dir.File("b.log"), 61, 60, [](std::size_t) { return 40000.0; },
        "# vexilo-record --memory pss: process 7 (x)\r\n");
    ASSERT_EQ(Plot({window, pss, "-o", svg}).status, 0);
    const Picture both(svg);
    EXPECT_GT(
        both.Count(kPlotLeft, kPlotLeft + 400, kPlotTop, kPlotBottom, vexilo::samplelog::kCurrentColour),
        100);
    EXPECT_GT(
        both.Count(kPlotLeft, kPlotLeft + 400, kPlotTop, kPlotBottom, vexilo::samplelog::kOverlayColours[0]),
        100);
    ASSERT_EQ(Plot({pss, "-o", svg}).status, 0);
    EXPECT_EQ(
        Picture(svg).Count(kPlotLeft, kPlotRight, kPlotTop, kPlotBottom, vexilo::samplelog::kPeakColour), 0)
        << "a recorder's pss log has no kernel's peak";
}

TEST_F(PlotTest, WhatCannotBeDrawnOrWrittenLeavesTheFileAsItWas) {
    const std::string good = WriteLog(dir.File("good.log"), 61, 60, [](std::size_t) { return 50000.0; });
    const std::string empty = dir.Write("empty.log", "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n");
    const std::string before = dir.Write("old.svg", "old");
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"a log that is not there", {good, dir.File("missing.log"), "-o", before}, 1, "Cannot open file"},
        {"a log with no samples", {empty, "-o", before}, 1, "no samples"},
        {"an output that cannot be written",
         {good, "-o", dir.File("no-folder/out.svg")},
         1,
         "Cannot create file"},
        {"no output named", {good}, 2, "--output is required"},
        {"a bad duration", {good, "-o", before, "--skip", "soon"}, 2, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Result result = Plot(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(ReadAll(before), "old");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("no-folder/out.svg.part")));
}

} // namespace
