#include "LogPoints.h"

#include "ChartTime.h"
#include "LargePages.h"

#include <QArrayDataPointer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// Each series' room is a list's own storage, allocated with room to spare
// and written past the list's size; the size is set once all is written.
// Qt 6.4 documents no way to grow a list without filling it first, and the
// fill alone costs as much as writing the points: the storage type and the
// list's constructor from it, used here, are in Qt's public headers but not
// in its documentation.
struct LogPoints::Room {
    explicit Room(std::size_t room) : capacity(room) {
        if (room == 0)
            return;
        for (QArrayDataPointer<QCPGraphData>& list : series) {
            auto [header, points] = QTypedArrayData<QCPGraphData>::allocate(static_cast<qsizetype>(room));
            if (!header)
                throw std::bad_alloc();
            list = QArrayDataPointer<QCPGraphData>(header, points);
            vexilo::PreferLargePages(points, room * sizeof(QCPGraphData));
        }
    }
    QCPGraphData* At(int list, std::size_t index) { return series[list].data() + index; }

    QArrayDataPointer<QCPGraphData> series[kSeries];
    const std::size_t capacity;
    // The first part is written from the start up, the second from where it
    // was told on, at once on two threads. Each marks how far it goes before
    // writing and then checks the other's mark: of two that would meet, at
    // least one sees it and writes elsewhere.
    std::atomic<std::size_t> firstEnd{0};
    std::atomic<std::size_t> secondStart{SIZE_MAX};
};

LogPoints::LogPoints() : LogPoints(Part::First) {}
LogPoints::LogPoints(Part part) : part_(part) {}
LogPoints::~LogPoints() = default;
LogPoints::LogPoints(LogPoints&&) noexcept = default;
LogPoints& LogPoints::operator=(LogPoints&&) noexcept = default;

void LogPoints::Range::Join(const Range& next) {
    if (std::exchange(empty, false))
        firstKey = next.firstKey;
    sorted = sorted && next.sorted && next.firstKey >= lastKey;
    lastKey = next.lastKey;
    for (int i = 0; i < kSeries; ++i) {
        min[i] = std::min(min[i], next.min[i]);
        max[i] = std::max(max[i], next.max[i]);
    }
}

std::size_t LogPoints::size() const {
    return InRoom() + (overflow_ ? overflow_->size() : 0);
}

void LogPoints::Expect(std::size_t samples) {
    if (!room_ && !overflow_)
        room_ = std::make_shared<Room>(samples);
}

LogPoints& LogPoints::Overflow() {
    if (!overflow_)
        overflow_.reset(new LogPoints(Part::Alone));
    return *overflow_;
}

// Whether count more points fit in the room after this sink's.
bool LogPoints::Reserve(std::size_t count) {
    const std::size_t end = at_ + count;
    if (part_ == Part::Alone) {
        if (!room_ || end > room_->capacity)
            Grow(count);
        return true;
    }
    if (overflow_ || !room_ || end > room_->capacity)
        return false;
    if (part_ == Part::Second)
        return true;
    room_->firstEnd.store(end);
    return end <= room_->secondStart.load();
}

void LogPoints::Grow(std::size_t count) {
    const std::size_t old = room_ ? room_->capacity : 0;
    auto grown = std::make_shared<Room>(std::max({old * 2, InRoom() + count, std::size_t{4096}}));
    for (int i = 0; i < kSeries; ++i)
        if (InRoom() > 0)
            std::memcpy(grown->At(i, 0), room_->At(i, start_), InRoom() * sizeof(QCPGraphData));
    at_ -= start_;
    start_ = 0;
    room_ = std::move(grown);
}

void LogPoints::Take(std::span<const vexilo::Sample> samples) {
    if (samples.empty())
        return;
    if (Reserve(samples.size()))
        Write(samples);
    else
        Overflow().Take(samples);
}

void LogPoints::Write(std::span<const vexilo::Sample> samples) {
    QCPGraphData* const curr = room_->At(0, at_);
    QCPGraphData* const peak = room_->At(1, at_);
    QCPGraphData* const load = room_->At(2, at_);
    Range range;
    range.empty = false;
    range.firstKey = ChartKey(samples.front().time);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const vexilo::Sample& sample = samples[i];
        const double key = ChartKey(sample.time);
        range.sorted = range.sorted && key >= range.lastKey;
        range.lastKey = key;
        const double values[kSeries] = {static_cast<double>(sample.curr), static_cast<double>(sample.peak),
                                        static_cast<double>(sample.load)};
        curr[i].key = peak[i].key = load[i].key = key;
        curr[i].value = values[0];
        peak[i].value = values[1];
        load[i].value = values[2];
        for (int s = 0; s < kSeries; ++s) {
            range.min[s] = std::min(range.min[s], values[s]);
            range.max[s] = std::max(range.max[s], values[s]);
        }
    }
    range_.Join(range);
    at_ += samples.size();
}

// Copies of part's points, after this sink's.
void LogPoints::Append(const LogPoints& part) {
    if (const std::size_t count = part.InRoom(); count > 0) {
        LogPoints& to = Reserve(count) ? *this : Overflow();
        if (&to != this)
            to.Reserve(count);
        for (int i = 0; i < kSeries; ++i) // within one room the two may overlap
            std::memmove(to.room_->At(i, to.at_), part.room_->At(i, part.start_),
                         count * sizeof(QCPGraphData));
        to.range_.Join(part.range_);
        to.at_ += count;
    }
    if (part.overflow_)
        Append(*part.overflow_);
}

std::unique_ptr<vexilo::SampleSink> LogPoints::Beside(std::size_t before) {
    if (part_ == Part::First && room_) {
        const std::size_t start = std::min(before, room_->capacity);
        std::size_t none = SIZE_MAX;
        if (room_->secondStart.compare_exchange_strong(none, start)) {
            if (room_->firstEnd.load() <= start) {
                std::unique_ptr<LogPoints> second(new LogPoints(Part::Second));
                second->room_ = room_;
                second->start_ = second->at_ = start;
                return second;
            }
            // This sink has written past it: the count was short.
            room_->secondStart.store(SIZE_MAX);
        }
    }
    return std::unique_ptr<LogPoints>(new LogPoints(Part::Alone));
}

void LogPoints::Absorb(vexilo::SampleSink& beside) {
    auto& other = dynamic_cast<LogPoints&>(beside);
    if (room_)
        room_->secondStart.store(SIZE_MAX); // the room after these is theirs again
    if (other.room_ == room_ && other.start_ == at_ && !overflow_ && other.InRoom() > 0) {
        // Already in place, right after these.
        range_.Join(other.range_);
        at_ = other.at_;
        if (other.overflow_)
            Append(*other.overflow_);
    } else {
        Append(other);
    }
    other = LogPoints(other.part_);
}

LogPoints::Series LogPoints::TakeSeries() {
    if (overflow_ || start_ != 0 || room_.use_count() > 1) {
        // Points in more than one room, or in one still shared: one copy.
        LogPoints whole(Part::Alone);
        whole.Grow(size());
        whole.Append(*this);
        *this = LogPoints(part_);
        return whole.TakeSeries();
    }
    Series taken;
    SeriesPoints* const series[kSeries] = {&taken.curr, &taken.peak, &taken.load};
    for (int i = 0; i < kSeries && InRoom() > 0; ++i) {
        room_->series[i].size = static_cast<qsizetype>(InRoom());
        series[i]->points = QVector<QCPGraphData>(std::move(room_->series[i]));
        series[i]->min = range_.min[i];
        series[i]->max = range_.max[i];
    }
    taken.sorted = range_.sorted;
    *this = LogPoints(part_);
    return taken;
}

void SetSeriesFromLog(LogPoints&& log, LineSeries* curr, LineSeries* peak, LineSeries* load) {
    LogPoints::Series series = log.TakeSeries();
    curr->SetPoints(std::move(series.curr), series.sorted);
    peak->SetPoints(std::move(series.peak), series.sorted);
    load->SetPoints(std::move(series.load), series.sorted);
}
