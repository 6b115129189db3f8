#include "Plot.h"

#include "ChartColours.h"
#include "Gaps.h"
#include "LogPart.h"
#include "Marks.h"
#include "PlotAxes.h"
#include "PlotColumns.h"
#include "PlotMarks.h"
#include "Restarts.h"
#include "Svg.h"
#include "Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

namespace vexilo::recorder {
namespace {

using svg::Line;
using svg::OneDecimal;
using svg::Rect;
using svg::Text;

// Room around the plot area for the labels, in pixels.
constexpr double kLeft = 64, kRight = 40, kTop = 34, kBottom = 8; // kBottom: below the legend

// Every sample of a log, into columns as wide as the picture allows.
class ColumnSink final : public samplelog::SampleSink {
public:
    explicit ColumnSink(std::size_t count) : columns(count) {}
    void Reserve(std::size_t) override {}
    void Append(std::span<const samplelog::Sample> samples) override {
        for (const samplelog::Sample& sample : samples) {
            if (read++ == 0)
                firstDays = sample.time;
            const double since = (sample.time - firstDays) * basics::kSecondsPerDay;
            lastSeconds = std::max(lastSeconds, since);
            // Another process's memory is never joined to the one before.
            if (std::exchange(restarted_, false))
                restarts.push_back(since);
            columns.Add(since, static_cast<double>(sample.curr), static_cast<double>(sample.peak),
                        gaps.Next(since));
        }
    }
    void Note(std::string_view line) override {
        if (std::optional<Mark> mark = ParseMarkLine(line))
            marks.push_back(std::move(*mark));
        else if (const auto restart = ParseRestartLine(line);
                 restart && std::holds_alternative<Follows>(*restart))
            restarted_ = read > 0;
    }

    PlotColumns columns;
    std::vector<Mark> marks;
    // Another process's first sample, in seconds: the line breaks before its
    // column whatever the columns' width, which a gap's flag does not survive.
    std::vector<double> restarts;
    std::size_t read = 0;
    double firstDays = 0, lastSeconds = 0;

private:
    chartrules::GapFinder gaps;
    bool restarted_ = false; // a "follows" line came since the last sample
};

struct DrawnLog {
    LogFigures figures;
    ColumnSink sink;
};

std::string Hex(chartrules::Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// Maps a log's seconds and KiB onto the plot area, which leaves below it
// the room the time labels and the legend take.
class Canvas {
public:
    Canvas(const PlotOptions& options, double xLow, double xHigh, const SizeAxis& sizeAxis, double below)
        : options_(options), xLow_(xLow), xHigh_(xHigh > xLow ? xHigh : xLow + 1), sizeAxis_(sizeAxis),
          bottom_(std::max(kTop + 1, options.height - below)) {}
    double X(double value) const {
        return kLeft + (value - xLow_) / (xHigh_ - xLow_) * (options_.width - kLeft - kRight);
    }
    double Y(double kib) const {
        return bottom_ - (kib - sizeAxis_.low) / (sizeAxis_.high - sizeAxis_.low) * (bottom_ - kTop);
    }
    double right() const { return options_.width - kRight; }
    double bottom() const { return bottom_; }

private:
    const PlotOptions& options_;
    double xLow_, xHigh_;
    const SizeAxis& sizeAxis_;
    double bottom_;
};

// One value of a column's pair: the lowest and highest in the order they
// came, or the peak's.
using ValuesOf = std::vector<double> (*)(const PlotColumns::Column&);

std::vector<double> CurrValues(const PlotColumns::Column& column) {
    if (column.minCurr == column.maxCurr)
        return {column.minCurr};
    return column.minFirst ? std::vector{column.minCurr, column.maxCurr}
                           : std::vector{column.maxCurr, column.minCurr};
}

std::vector<double> PeakValues(const PlotColumns::Column& column) {
    return column.minPeak == column.maxPeak ? std::vector{column.minPeak}
                                            : std::vector{column.minPeak, column.maxPeak};
}

// A log's line, broken at its gaps; a stretch of one point is a dot.
std::string Series(const Canvas& canvas, const ColumnSink& sink, double xOffset, ValuesOf values,
                   const std::string& colour, double thickness) {
    std::string path, dots;
    std::size_t inStretch = 0;
    double lastX = 0, lastY = 0;
    const auto& columns = sink.columns.columns();
    std::size_t restart = 0;
    auto endStretch = [&] {
        if (inStretch == 1)
            dots += "<circle cx=\"" + OneDecimal(lastX) + "\" cy=\"" + OneDecimal(lastY) + "\" r=\"" +
                    OneDecimal(thickness + 1) + "\" fill=\"" + colour + "\"/>\n";
        inStretch = 0;
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const PlotColumns::Column& column = columns[i];
        if (column.samples == 0)
            continue;
        bool restarted = false;
        for (; restart < sink.restarts.size() &&
               sink.restarts[restart] < (static_cast<double>(i) + 1) * sink.columns.width();
             ++restart)
            restarted = true;
        if (column.breakBefore || restarted)
            endStretch();
        const double x = canvas.X(xOffset + (static_cast<double>(i) + 0.5) * sink.columns.width());
        for (const double value : values(column)) {
            lastX = x;
            lastY = canvas.Y(value);
            path += (inStretch++ == 0 ? "M" : "L") + OneDecimal(lastX) + " " + OneDecimal(lastY);
        }
    }
    endStretch();
    return "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
           OneDecimal(thickness) + "\" stroke-linejoin=\"round\"/>\n" + dots;
}

std::string LogName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

struct LegendEntry {
    std::string colour, text;
    const char* dash;
};

constexpr const char* kDashed = " stroke-dasharray=\"5 3\"";

// The first log in the window's colour of current memory, the others in turn.
chartrules::Rgb LogColour(std::size_t i) {
    return i == 0 ? chartrules::kCurrentColour
                  : chartrules::kOverlayColours[(i - 1) % std::size(chartrules::kOverlayColours)];
}

// Where each log starts on the time axis, and how its seconds map onto it.
struct TimeAxis {
    bool clock;
    double start(const DrawnLog& drawn) const { return clock ? drawn.sink.firstDays : 0; }
    double perSecond() const { return clock ? 1.0 / basics::kSecondsPerDay : 1; }
};

// The axes' ranges over all the logs: time, and memory (with the peak where
// it is drawn).
void Ranges(const std::vector<DrawnLog>& logs, const TimeAxis& time, double& xLow, double& xHigh, double& low,
            double& high) {
    xLow = low = INFINITY;
    xHigh = high = -INFINITY;
    for (const DrawnLog& d : logs) {
        for (const PlotColumns::Column& c : d.sink.columns.columns()) {
            if (c.samples == 0)
                continue;
            low = std::min(low, c.minCurr);
            high = std::max({high, c.maxCurr, d.figures.measure.plain() ? c.maxPeak : c.maxCurr});
        }
        xLow = std::min(xLow, time.start(d));
        xHigh = std::max(xHigh, time.start(d) + d.sink.lastSeconds * time.perSecond());
    }
}

// The picture's ground: the plot area's fade, the title, the grid with its
// labels, and the axes.
std::string Frame(const PlotOptions& options, const Canvas& canvas, const SizeAxis& y, double xLow,
                  double xHigh, const std::string& title) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(options.width) +
                      "\" height=\"" + std::to_string(options.height) +
                      "\" font-family=\"Verdana, DejaVu Sans, sans-serif\" font-size=\"11\">\n"
                      "<defs><linearGradient id=\"back\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop "
                      "offset=\"0\" stop-color=\"" +
                      Hex(chartrules::kPlotTop) +
                      "\"/><stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient></defs>\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg +=
        Rect(kLeft, kTop, canvas.right() - kLeft, canvas.bottom() - kTop, "id=\"data\" fill=\"url(#back)\"");
    if (!title.empty())
        svg += Text(options.width / 2.0, 20, title, "middle", " font-size=\"13\"");
    const std::string grid = Hex(chartrules::kGridColour), dotted = " stroke-dasharray=\"1 2\"";
    for (const Tick& tick : y.ticks) {
        svg += Line(kLeft, canvas.Y(tick.value), canvas.right(), canvas.Y(tick.value), grid, dotted);
        svg += Text(kLeft - 6, canvas.Y(tick.value) + 4, tick.label, "end");
    }
    svg += Text(kLeft - 6, kTop - 8, y.unit, "end");
    const double slack = (xHigh - xLow) * 1e-9;
    for (const Tick& tick : options.clock ? ClockTicks(xLow, xHigh) : ElapsedTicks(xLow, xHigh)) {
        if (tick.value < xLow - slack || tick.value > xHigh + slack)
            continue;
        svg += Line(canvas.X(tick.value), kTop, canvas.X(tick.value), canvas.bottom(), grid, dotted);
        svg += Text(canvas.X(tick.value), canvas.bottom() + 16, tick.label, "middle");
    }
    return svg + "<path d=\"M" + OneDecimal(kLeft) + " " + OneDecimal(kTop) + "V" +
           OneDecimal(canvas.bottom()) + "H" + OneDecimal(canvas.right()) + "\" fill=\"none\" stroke=\"" +
           Hex(chartrules::kAxisColour) + "\"/>\n";
}

// What the growth verdict looked at: the bottom of memory (the lowest of
// each stretch of time) dotted, the line it judged dashed, and a rise it
// left out (a warm-up, a one-time load) shaded.
std::string DrawVerdict(const Canvas& own, const DrawnLog& drawn, const std::string& colour) {
    const Summary& summary = drawn.figures.summary;
    const Verdict& verdict = summary.verdict();
    // Seconds from the part's first sample to the plot's time axis.
    const double from = summary.judgedFromSeconds - drawn.sink.firstDays * basics::kSecondsPerDay;
    std::string svg;
    if (verdict.reason == VerdictReason::LevelledOff && !verdict.bottoms.empty())
        svg += Rect(own.X(from + verdict.bottoms.front().seconds), kTop,
                    own.X(from + verdict.sinceSeconds) - own.X(from + verdict.bottoms.front().seconds),
                    own.bottom() - kTop, "fill=\"#808080\" fill-opacity=\"0.08\"");
    if (verdict.bottoms.size() > 1) {
        std::string points;
        for (const Envelope::Point& bottom : verdict.bottoms)
            points += OneDecimal(own.X(from + bottom.seconds)) + "," + OneDecimal(own.Y(bottom.kib)) + " ";
        points.pop_back();
        svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"1\" stroke-dasharray=\"1 3\"/>\n";
    }
    if (!verdict.slope)
        return svg;
    const double atTo = verdict.lineFromKib +
                        verdict.slope->kibPerHour * (verdict.lineToSeconds - verdict.lineFromSeconds) / 3600;
    return svg + Line(own.X(from + verdict.lineFromSeconds), own.Y(verdict.lineFromKib),
                      own.X(from + verdict.lineToSeconds), own.Y(atTo), colour,
                      std::string(" stroke-width=\"1.2\"") + kDashed);
}

// One log: its warm-up shaded, its peak, its line and what the growth
// verdict looked at.
std::string DrawLog(const PlotOptions& options, const Canvas& own, const DrawnLog& drawn,
                    const std::string& colour, bool alone, bool shade) {
    std::string svg;
    if (shade && options.part.skipSeconds > 0)
        svg +=
            Rect(own.X(0), kTop, own.X(std::min(options.part.skipSeconds, drawn.sink.lastSeconds)) - own.X(0),
                 own.bottom() - kTop, "fill=\"#808080\" fill-opacity=\"0.15\"");
    const bool peak = drawn.figures.measure.plain();
    if (peak)
        svg += Series(own, drawn.sink, 0, PeakValues, alone ? Hex(chartrules::kPeakColour) : colour, 1.0);
    svg += Series(own, drawn.sink, 0, CurrValues, colour, 1.2);
    std::vector<PlacedMark> marks;
    for (const Mark& mark : drawn.sink.marks)
        marks.push_back({own.X((mark.time - drawn.sink.firstDays) * basics::kSecondsPerDay), mark.text});
    svg += DrawMarks(marks, kTop, own.bottom(), own.right(), colour);
    return svg + DrawVerdict(own, drawn, colour);
}

// Each log's entries: its line (or, alone, its line and its peak), and
// whether its memory grows.
std::vector<LegendEntry> LegendEntries(const std::vector<DrawnLog>& logs) {
    const bool alone = logs.size() == 1;
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const std::string colour = Hex(LogColour(i));
        const LogFigures& figures = logs[i].figures;
        entries.push_back({colour, alone ? "current memory" : LogName(figures.log), ""});
        if (alone && figures.measure.plain())
            entries.push_back({Hex(chartrules::kPeakColour), "kernel's peak", ""});
        entries.push_back({colour, "memory " + FormatVerdict(figures.summary.verdict()), kDashed});
    }
    return entries;
}

// The legend below the time labels, outside the plot area so it never hides
// a curve: its entries side by side, as many to a row as the width holds,
// each as wide as its text (some 6.5 pixels a character).
class Legend {
public:
    Legend(std::vector<LegendEntry> entries, double width) : entries_(std::move(entries)), width_(width) {
        double x = 0;
        for (const LegendEntry& e : entries_) {
            const double wide = 34 + 6.5 * static_cast<double>(basics::Utf8Characters(e.text));
            if (x > 0 && x + wide > width_ - 8) {
                ++rows_;
                x = 0;
            }
            places_.push_back({x, rows_});
            x += wide + 12;
        }
    }
    // From the plot area's bottom, with the room the time labels take.
    double height() const { return kGapAbove + kRowHeight * (rows_ + 1) + 8; }
    std::string Draw(double left, double plotBottom) const {
        const double top = plotBottom + kGapAbove;
        std::string svg =
            "<g id=\"legend\">\n" + Rect(left, top, width_, height() - kGapAbove,
                                         "fill=\"#ffffff\" stroke=\"" + Hex(chartrules::kGridColour) + "\"");
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const LegendEntry& e = entries_[i];
            const double x = left + 6 + places_[i].x, y = top + 16 + kRowHeight * places_[i].row;
            svg += Line(x, y - 4, x + 20, y - 4, e.colour, std::string(" stroke-width=\"1.5\"") + e.dash);
            svg += Text(x + 25, y, e.text, "start");
        }
        return svg + "</g>\n";
    }

private:
    static constexpr double kRowHeight = 15, kGapAbove = 36; // below two lines of time labels
    struct Place {
        double x;
        int row;
    };
    std::vector<LegendEntry> entries_;
    double width_;
    std::vector<Place> places_;
    int rows_ = 0;
};

std::string Svg(const PlotOptions& options, const std::vector<DrawnLog>& logs) {
    const TimeAxis time{options.clock};
    double xLow, xHigh, low, high;
    Ranges(logs, time, xLow, xHigh, low, high);
    const SizeAxis y = MakeSizeAxis(low, high);
    const Legend legend(LegendEntries(logs), options.width - kLeft - kRight);
    const double below = legend.height() + kBottom;
    const Canvas canvas(options, xLow, xHigh, y, below);
    const bool alone = logs.size() == 1;
    const std::string title = !options.title.empty() ? options.title
                              : alone                ? LogName(logs[0].figures.log)
                                                     : "";
    std::string svg = Frame(options, canvas, y, xLow, xHigh, title);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // The log's columns count seconds from its own first sample.
        const double start = time.start(logs[i]);
        const Canvas own(options, (xLow - start) / time.perSecond(), (xHigh - start) / time.perSecond(), y,
                         below);
        // Since their first samples, all logs share one warm-up.
        svg += DrawLog(options, own, logs[i], Hex(LogColour(i)), alone, options.clock || i == 0);
    }
    return svg + legend.Draw(kLeft, canvas.bottom()) + "</svg>\n";
}

} // namespace

int Plot(const PlotOptions& options) {
    const auto columns = static_cast<std::size_t>(std::max(1.0, options.width - kLeft - kRight));
    std::vector<DrawnLog> logs;
    logs.reserve(options.logs.size());
    for (const std::string& log : options.logs) {
        DrawnLog drawn{{}, ColumnSink(columns)};
        OrFailure<LogFigures> read = ReadLogPart(log, options.part, &drawn.sink);
        if (const Failure* failure = std::get_if<Failure>(&read))
            return Say(*failure);
        drawn.figures = std::move(std::get<LogFigures>(read));
        logs.push_back(std::move(drawn));
    }
    // Written whole beside the target, then put in its place: a picture
    // that cannot be written leaves a file there as it was.
    const std::string temporary = options.output + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // One log on its own clock; several on the time since each one's
        // first sample, so runs of different days lie over each other.
        PlotOptions look = options;
        look.clock = options.clock || logs.size() == 1;
        out << Svg(look, logs);
        out.close();
        std::error_code error;
        if (out.fail() || (std::filesystem::rename(temporary, options.output, error), error)) {
            std::filesystem::remove(temporary, error);
            return Say(Failure{"Cannot create file " + options.output});
        }
    }
    return kDone;
}

} // namespace vexilo::recorder
