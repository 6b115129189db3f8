#pragma once

#include "LineSeries.h"
#include "LogReader.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <span>

// A log's samples made into the points of its three series as it is read.
// Nothing reaches the series until SetSeriesFromLog, so a load given up
// halfway leaves them as they were.
//
// The points are written in place into room the series then take over as
// their own lists: a day-long log's tens of megabytes are written once, not
// filled first and not copied. A share of the log read beside, on another
// thread, writes into the same room after the samples said to come before
// it. A count too high leaves a gap, closed at the end by moving the share's
// points down; when the room runs out, or the count was short, points go to
// room of their own and are copied at the end.
class LogPoints final : public vexilo::SampleSink {
public:
    LogPoints();
    ~LogPoints() override;
    LogPoints(LogPoints&&) noexcept;
    LogPoints& operator=(LogPoints&&) noexcept;

    void Expect(std::size_t samples) override;
    void Take(std::span<const vexilo::Sample> samples) override;
    std::unique_ptr<vexilo::SampleSink> Beside(std::size_t before) override;
    void Absorb(vexilo::SampleSink& beside) override;
    std::size_t size() const;

    struct Series {
        SeriesPoints curr, peak, load;
        bool sorted = true; // the keys ascend
    };
    // All points taken, in order; the sink is left empty.
    Series TakeSeries();

private:
    struct Room;
    static constexpr int kSeries = 3;
    enum class Part {
        First,  // may give a sink beside part of its room
        Second, // the part of a room after the first's
        Alone,  // a room of its own, which grows
    };
    // What the points in the room hold: their range, and whether their keys
    // ascend.
    struct Range {
        static constexpr double kInf = std::numeric_limits<double>::infinity();
        double min[kSeries] = {kInf, kInf, kInf}, max[kSeries] = {-kInf, -kInf, -kInf};
        bool sorted = true, empty = true;
        double firstKey = 0, lastKey = -kInf;
        // Adds the range of points that follow, which is not empty.
        void Join(const Range& next);
    };

    explicit LogPoints(Part part);
    std::size_t InRoom() const { return at_ - start_; }
    LogPoints& Overflow();
    bool Reserve(std::size_t count);
    void Write(std::span<const vexilo::Sample> samples);
    void Append(const LogPoints& part);
    void Grow(std::size_t count);

    Part part_;
    std::shared_ptr<Room> room_;
    std::size_t start_ = 0, at_ = 0; // this sink's points in the room
    Range range_;
    std::unique_ptr<LogPoints> overflow_; // the points after those in the room
};

void SetSeriesFromLog(LogPoints&& log, LineSeries* curr, LineSeries* peak, LineSeries* load);
