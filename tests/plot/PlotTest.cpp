// The recorder's pictures: the SVG written, drawn by a real SVG renderer
// (rsvg-convert) and checked by its pixels.
#include "ChartColours.h"
#include "LogFormat.h"
#include "Marks.h"
#include "RecorderRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <regex>

namespace {

using recorder_testing::ReadAll;
using recorder_testing::RecorderTest;
using recorder_testing::Result;
using testing::HasSubstr;

constexpr int kWidth = 800, kHeight = 400;

// A rectangle of the picture, in pixels.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// A number attribute of an SVG element's text; NaN when it has none.
double Attribute(const std::string& element, const std::string& name) {
    const std::regex number(" " + name + "=\"(-?[0-9.]+)\"");
    std::smatch match;
    return std::regex_search(element, match, number) ? std::stod(match[1]) : NAN;
}

// Where the plot area lies, as the picture itself says.
Box DataArea(const std::string& svg) {
    const std::size_t id = svg.find(" id=\"data\"");
    EXPECT_NE(id, std::string::npos) << svg.substr(0, 2000);
    const std::size_t at = svg.rfind('<', id);
    const std::string rect = svg.substr(at, svg.find('>', id) - at);
    const double x = Attribute(rect, "x"), y = Attribute(rect, "y");
    return {x, y, x + Attribute(rect, "width"), y + Attribute(rect, "height")};
}

// Whether an SVG is well-formed XML, by libxml2's own reader.
void ExpectXml(const std::string& svg) {
    const std::string command = "xmllint --noout '" + svg + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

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
        ExpectXml(svg);
        const std::string text = ReadAll(svg);
        area = DataArea(text);
        left = static_cast<int>(std::ceil(area.left));
        right = static_cast<int>(area.right);
        top = static_cast<int>(std::ceil(area.top));
        bottom = static_cast<int>(area.bottom);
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
    bool Is(int x, int y, vexilo::chartrules::Rgb colour) const {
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
    int Count(int fromX, int toX, int fromY, int toY, vexilo::chartrules::Rgb colour) const {
        int count = 0;
        for (int y = fromY; y <= toY; ++y)
            for (int x = fromX; x <= toX; ++x)
                count += Is(x, y, colour);
        return count;
    }

    Box area;                     // the plot area
    int left, right, top, bottom; // its pixels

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
    const vexilo::chartrules::Rgb blue = vexilo::chartrules::kCurrentColour;
    const int third = (picture.right - picture.left) / 3;
    EXPECT_GT(picture.Count(picture.left + 10, picture.left + third - 10, picture.top, picture.bottom, blue),
              100)
        << "the first hour";
    EXPECT_GT(
        picture.Count(picture.right - third + 10, picture.right - 10, picture.top, picture.bottom, blue), 100)
        << "the last hour";
    EXPECT_EQ(picture.Count(picture.left + third + 10, picture.right - third - 10, picture.top,
                            picture.bottom, blue),
              0)
        << "nothing drawn where nothing was measured, the trend included";
    EXPECT_GT(picture.Count(picture.left, picture.right, picture.top, picture.bottom,
                            vexilo::chartrules::kPeakColour),
              100)
        << "the window's log: its peak drawn";
    EXPECT_THAT(ReadAll(svg), HasSubstr("memory not growing: flat"));
}

TEST_F(PlotTest, TheGrowthLineRisesAtItsRate) {
    // 10 MiB an hour over an hour, one sample a minute.
    const std::string log = WriteLog(dir.File("grows.log"), 61, 60, [](std::size_t minute) {
        return 50000 + 10240.0 * static_cast<double>(minute) / 60;
    });
    ASSERT_EQ(Plot({log, "-o", svg}).status, 0);
    const std::string text = ReadAll(svg);
    EXPECT_THAT(text, HasSubstr("memory growing +10.0 MiB/h"));
    const Picture picture(svg);
    // The line and the trend over it climb from 48.8 to 58.8 MiB on an axis
    // from 47.5 to 60: near the bottom at the left, some way up in the middle.
    const auto y = [&picture](double mib) {
        return static_cast<int>(picture.bottom - (mib - 47.5) / 12.5 * (picture.bottom - picture.top));
    };
    EXPECT_GT(picture.Count(picture.left + 1, picture.left + 20, y(49.5), y(48.5),
                            vexilo::chartrules::kCurrentColour),
              5);
    EXPECT_GT(picture.Count(405, 415, y(54.3), y(53.3), vexilo::chartrules::kCurrentColour), 5)
        << "half way: 53.8 MiB";
    EXPECT_EQ(picture.Count(picture.left + 1, picture.left + 20, picture.top, y(52),
                            vexilo::chartrules::kCurrentColour),
              0);
}

// A warm-up that levelled off: the rise the verdict left out is shaded, and
// its dashed line lies over the flat part only. Judged from the SVG's own
// elements: the shade's rectangle and the line.
TEST_F(PlotTest, ARiseLeftOutIsShaded) {
    const std::string log = WriteLog(dir.File("warm.log"), 61, 60, [](std::size_t minute) {
        return minute < 10 ? 50000 + 5120.0 * static_cast<double>(minute) : 50000 + 51200;
    });
    ASSERT_EQ(Plot({log, "-o", svg, "--width", "800"}).status, 0);
    const std::string text = ReadAll(svg);
    EXPECT_THAT(text, HasSubstr("memory not growing: levelled off"));
    std::smatch shade, line;
    ASSERT_TRUE(std::regex_search(
        text, shade,
        std::regex(R"re(<rect x="([0-9.]+)" y="[0-9.]+" width="([0-9.]+)"[^>]*fill-opacity="0.08")re")));
    ASSERT_TRUE(
        std::regex_search(text, line, std::regex(R"re(<line x1="([0-9.]+)"[^>]*stroke-dasharray="5 3")re")));
    const Box area = DataArea(text);
    const double left = area.left, width = area.right - area.left;
    const double shadeEnd = std::stod(shade[1]) + std::stod(shade[2]);
    EXPECT_NEAR(std::stod(shade[1]), left, 1) << "from the start";
    // The rise takes the first 10 of 60 minutes; the verdict tells time apart by its windows of 4.
    EXPECT_GT(shadeEnd, left + width * 6 / 60);
    EXPECT_LT(shadeEnd, left + width * 15 / 60);
    EXPECT_GE(std::stod(line[1]), shadeEnd - 1) << "the line over the flat part only";
}

// Ten samples a second share each second of the log: spread within it, a
// steady rise is drawn as a line, not as stairs of a step a second.
TEST_F(PlotTest, ASteadyRiseSampledTenTimesASecondIsALine) {
    const std::string log = WriteLog(dir.File("tenth.log"), 200, 0.1,
                                     [](std::size_t i) { return 50000 + 50.0 * static_cast<double>(i); });
    ASSERT_EQ(Plot({log, "-o", svg}).status, 0);
    const Picture picture(svg);
    // Every pixel column crosses the line in a few pixels; a step would stand
    // some 15 pixels tall in one.
    int tallest = 0, crossed = 0;
    for (int x = picture.left + 10; x < 400; ++x) {
        const int pixels =
            picture.Count(x, x, picture.top, picture.bottom - 1, vexilo::chartrules::kCurrentColour);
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
    // The spike reaches the top quarter.
    const int quarter = (picture.bottom - picture.top) / 4;
    EXPECT_GT(picture.Count(picture.left + 200, picture.left + 400, picture.top, picture.top + quarter,
                            vexilo::chartrules::kCurrentColour),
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
        both.Count(both.left, both.left + 400, both.top, both.bottom, vexilo::chartrules::kCurrentColour),
        100);
    EXPECT_GT(
        both.Count(both.left, both.left + 400, both.top, both.bottom, vexilo::chartrules::kOverlayColours[0]),
        100);
    ASSERT_EQ(Plot({pss, "-o", svg}).status, 0);
    const Picture alone(svg);
    EXPECT_EQ(alone.Count(alone.left, alone.right, alone.top, alone.bottom, vexilo::chartrules::kPeakColour),
              0)
        << "a recorder's pss log has no kernel's peak";
}

// The legend's shapes, as the SVG places them: its box, its lines, and each
// text's extent at 11 pixels a line and at most 8 a character.
std::vector<Box> LegendShapes(const std::string& svg) {
    const std::size_t start = svg.find("<g id=\"legend\">"), end = svg.find("</g>", start);
    EXPECT_NE(start, std::string::npos);
    const std::string legend = svg.substr(start, end - start);
    std::vector<Box> shapes;
    const std::regex element("<(rect|line|text)[^>]*>([^<]*)");
    for (auto it = std::sregex_iterator(legend.begin(), legend.end(), element); it != std::sregex_iterator();
         ++it) {
        const std::string e = (*it)[0], kind = (*it)[1], text = (*it)[2];
        if (kind == "rect")
            shapes.push_back({Attribute(e, "x"), Attribute(e, "y"), Attribute(e, "x") + Attribute(e, "width"),
                              Attribute(e, "y") + Attribute(e, "height")});
        else if (kind == "line")
            shapes.push_back({std::min(Attribute(e, "x1"), Attribute(e, "x2")) - 1,
                              std::min(Attribute(e, "y1"), Attribute(e, "y2")) - 1,
                              std::max(Attribute(e, "x1"), Attribute(e, "x2")) + 1,
                              std::max(Attribute(e, "y1"), Attribute(e, "y2")) + 1});
        else
            shapes.push_back({Attribute(e, "x"), Attribute(e, "y") - 11,
                              Attribute(e, "x") + 8 * static_cast<double>(text.size()),
                              Attribute(e, "y") + 3});
    }
    return shapes;
}

// However many logs, the legend lies outside the plot area, within the picture.
TEST_F(PlotTest, TheLegendNeverCoversTheData) {
    std::vector<std::string> args;
    args.reserve(4);
    for (int i = 0; i < 4; ++i)
        args.push_back(WriteLog(
            dir.File("run-with-a-long-name-" + std::to_string(i) + ".log"), 61, 60,
            [i](std::size_t minute) { return 50000.0 + 1000 * i + 100.0 * static_cast<double>(minute); }));
    for (const char* size : {"800", "300"}) {
        std::vector<std::string> plot = args;
        plot.insert(plot.end(), {"-o", svg, "--width", size});
        ASSERT_EQ(Plot(plot).status, 0);
        ExpectXml(svg);
        const std::string text = ReadAll(svg);
        const Box data = DataArea(text);
        const std::vector<Box> shapes = LegendShapes(text);
        EXPECT_GE(shapes.size(), 1 + 4 * 2 * 2u) << "a box, and a line and a text for each log and its trend";
        for (const Box& shape : shapes) {
            EXPECT_FALSE(shape.Overlaps(data))
                << size << " wide: a legend shape at " << shape.left << "," << shape.top
                << " inside the plot area, which ends at " << data.bottom;
            EXPECT_LE(shape.bottom, kHeight) << size << " wide";
        }
    }
}

// A log's name of any bytes and a title of any characters still make XML.
TEST_F(PlotTest, AnyNameOrTitleMakesWellFormedXml) {
    const std::string log =
        WriteLog(dir.File("caf\xE9 <&> \xFF.log"), 61, 60, [](std::size_t) { return 50000.0; });
    for (const std::string& title : {std::string(), std::string("a\x01 \"title\" & <b>\x7F\xC3")}) {
        std::vector<std::string> args = {log, "-o", svg};
        if (!title.empty())
            args.insert(args.end(), {"--title", title});
        ASSERT_EQ(Plot(args).status, 0);
        ExpectXml(svg);
        const std::string text = ReadAll(svg);
        EXPECT_THAT(text, HasSubstr(title.empty() ? "caf\xEF\xBF\xBD &lt;&amp;&gt; \xEF\xBF\xBD.log"
                                                  : "a &quot;title&quot; &amp; &lt;b&gt;\xEF\xBF\xBD"))
            << text.substr(0, 1500);
    }
}

// An hour at one sample a minute, with marks at 10 min, a second later, and
// at 40 min: a line at each, and the texts that fit.
TEST_F(PlotTest, MarksAreThinLinesWithTheirTextsWhereTheyFit) {
    const std::string log = dir.File("marks.log");
    {
        std::string text = vexilo::samplelog::LogHeader();
        for (int minute = 0; minute <= 60; ++minute) {
            const double time = 46004.375 + minute / 1440.0;
            if (minute == 11) {
                text += vexilo::recorder::MarkLine({time - 1 / 1440.0, 50000, 50500, "load <&>"}) + "\r\n";
                text += vexilo::recorder::MarkLine({time - 59 / 86400.0, {}, {}, "crowded out"}) + "\r\n";
            }
            if (minute == 41)
                text += vexilo::recorder::MarkLine({time - 1 / 1440.0, {}, {}, "serve"}) + "\r\n";
            text += vexilo::samplelog::FormatDataLine({time, 50000, 50500, 5});
        }
        std::ofstream(log, std::ios::binary) << text;
    }
    ASSERT_EQ(Plot({log, "-o", svg}).status, 0);
    ExpectXml(svg);
    const std::string text = ReadAll(svg);
    const std::size_t from = text.find("<g class=\"marks\">");
    ASSERT_NE(from, std::string::npos);
    const std::string marks = text.substr(from, text.find("</g>", from) - from);
    std::vector<double> xs;
    const std::regex line("<line x1=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(marks.begin(), marks.end(), line); it != std::sregex_iterator(); ++it)
        xs.push_back(std::stod((*it)[1]));
    ASSERT_EQ(xs.size(), 3U) << marks;
    const Box area = DataArea(text);
    EXPECT_NEAR(xs[0], area.left + (area.right - area.left) / 6, 1);
    EXPECT_NEAR(xs[2], area.left + (area.right - area.left) * 4 / 6, 1);
    EXPECT_THAT(marks, HasSubstr(">load &lt;&amp;&gt;</text>"));
    EXPECT_THAT(marks, HasSubstr(">serve</text>"));
    EXPECT_THAT(marks, testing::Not(HasSubstr("crowded out"))) << "its line stays, its text does not fit";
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
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_EQ(ReadAll(before), "old");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("no-folder/out.svg.part")));
}

} // namespace
