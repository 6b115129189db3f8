/*
 * Serves a recording's Prometheus series on Linux. The constructor starts the client library's web
 * server at once. Watch later builds one registry holding every family, labelled with the watched
 * process, and hands it to the server. From then on Update, Marked and OomKilled write into those
 * series while the server's threads read them on each scrape. Before Watch the three writers
 * return at once, so /metrics carries none of the recorder's series.
 */
#include "AppError.h"
#include "Metrics.h"

#include <exception>
#include <prometheus/counter.h>
#include <prometheus/exposer.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>
#include <vector>

namespace vexilo::recorder {

bool MetricsAvailable() {
    return true;
}

namespace {

// The log counts memory in KiB and every byte series multiplies by this, so 2048 KiB is served as
// 2097152 bytes.
constexpr double kBytesPerKiB = 1024;

prometheus::Family<prometheus::Gauge>& GaugeFamily(prometheus::Registry& registry, const std::string& name,
                                                   const std::string& help) {
    return prometheus::BuildGauge().Name(name).Help(help).Register(registry);
}

// A series that is there only while it has a value.
class OptionalGauge {
public:
    OptionalGauge(prometheus::Family<prometheus::Gauge>& family, prometheus::Labels labels)
        : family_(family), labels_(std::move(labels)) {}
    // The first value adds the labelled gauge to its family, and a missing value removes it and
    // forgets the pointer. Any later value reuses the same gauge, so alternating values and gaps
    // make the series appear on a scrape and then vanish.
    void Set(std::optional<double> value) {
        if (value && !gauge_)
            gauge_ = &family_.Add(labels_);
        if (!value && gauge_) {
            family_.Remove(gauge_);
            gauge_ = nullptr;
        }
        if (value)
            gauge_->Set(*value);
    }

private:
    prometheus::Family<prometheus::Gauge>& family_;
    prometheus::Labels labels_;
    prometheus::Gauge* gauge_ = nullptr;
};

} // namespace

struct MetricsEndpoint::Server {
    // The web server's threads start here. They must not take the stop
    // requests the recorder waits for: WatchStopRequests, called before,
    // blocks those signals, and new threads inherit the block.
    explicit Server(const std::string& address) : exposer({"listening_ports", address, "num_threads", "2"}) {}
    prometheus::Exposer exposer;
};

struct MetricsEndpoint::Series {
    // Each family is registered once in the new registry, and each series is added with its
    // labels. memoryLabels also carry the measure and go on the memory, peak, trend and growth
    // series; the plain labels go on the rest.
    Series(const prometheus::Labels& labels, const prometheus::Labels& memoryLabels, bool withChildren)
        : registry(std::make_shared<prometheus::Registry>()),
          memory(GaugeFamily(*registry, "vexilo_memory_bytes",
                             "Memory of the watched process, or of its tree, at the last sample")
                     .Add(memoryLabels)),
          peak(GaugeFamily(*registry, "vexilo_memory_peak_bytes",
                           "The peak column of the last sample: the kernel's peak of one process's resident "
                           "set, or the highest total seen for any other measure")
                   .Add(memoryLabels)),
          load(
              GaugeFamily(*registry, "vexilo_cpu_load_ratio", "The machine's CPU load over the last interval")
                  .Add(labels)),
          samples(prometheus::BuildCounter()
                      .Name("vexilo_samples_total")
                      .Help("Samples taken and appended to the log")
                      .Register(*registry)
                      .Add(labels)),
          marks(prometheus::BuildCounter()
                    .Name("vexilo_marks_total")
                    .Help("Marks the program sent, in the log")
                    .Register(*registry)
                    .Add(labels)),
          marksDropped(prometheus::BuildCounter()
                           .Name("vexilo_marks_dropped_total")
                           .Help("Marks the recorder dropped: more came in a second than it logs")
                           .Register(*registry)
                           .Add(labels)),
          oomKills(prometheus::BuildCounter()
                       .Name("vexilo_oom_kills_total")
                       .Help("Watched processes the kernel's out-of-memory killer ended")
                       .Register(*registry)
                       .Add(labels)),
          processes(
              GaugeFamily(*registry, "vexilo_processes", "Processes counted in the last sample (--children)"),
              labels),
          trendRate(GaugeFamily(*registry, "vexilo_memory_trend_bytes_per_second",
                                "Slope of the least-squares line of memory against time, while it counts as "
                                "a trend"),
                    memoryLabels),
          trendFit(GaugeFamily(*registry, "vexilo_memory_trend_r_squared",
                               "How much of the memory's spread the trend line explains, 0 to 1"),
                   memoryLabels),
          trendSpan(GaugeFamily(*registry, "vexilo_memory_trend_span_seconds",
                                "The span of samples the trend line was fitted over"),
                    memoryLabels),
          growing(
              GaugeFamily(*registry, "vexilo_memory_growing",
                          "1 while the bottom of memory grows, 0 while it does not (flat, or levelled off "
                          "after a rise); absent while the recorder cannot tell yet"),
              memoryLabels),
          growthRate(GaugeFamily(*registry, "vexilo_memory_growth_bytes_per_second",
                                 "The rate of the bottom of memory the growth is judged on"),
                     memoryLabels),
          growthLow(GaugeFamily(*registry, "vexilo_memory_growth_low_bytes_per_second",
                                "The lower 95% bound of that rate"),
                    memoryLabels),
          growthHigh(GaugeFamily(*registry, "vexilo_memory_growth_high_bytes_per_second",
                                 "The upper 95% bound of that rate"),
                     memoryLabels),
          children(withChildren) {}

    // A shared pointer, because Watch registers this registry with the server's exposer, which
    // collects from it on each scrape.
    std::shared_ptr<prometheus::Registry> registry;
    prometheus::Gauge& memory;
    prometheus::Gauge& peak;
    prometheus::Gauge& load;
    prometheus::Counter& samples;
    prometheus::Counter &marks, &marksDropped, &oomKills;
    OptionalGauge processes, trendRate, trendFit, trendSpan;
    OptionalGauge growing, growthRate, growthLow, growthHigh;
    // Whether the processes series is served at all: without --children the count is withheld.
    bool children;
};

// A failure to bind comes out of the exposer's constructor as an exception. It is turned into one
// AppError line naming the address, so the recorder stops before it starts a command.
MetricsEndpoint::MetricsEndpoint(const std::string& address) {
    try {
        server_ = std::make_unique<Server>(address);
    } catch (const std::exception&) {
        // The web server's own text speaks of a null context.
        throw basics::AppError("cannot listen on " + address +
                               " for --metrics: the port is in use or the "
                               "address is not one of this machine's");
    }
}

// Members end in the reverse order of their declaration, so server_ and its threads stop before
// series_ is freed.
MetricsEndpoint::~MetricsEndpoint() = default;

void MetricsEndpoint::Watch(const MetricsLabels& labels) {
    // "label" is left out when it is empty, so no series carries an empty label value.
    prometheus::Labels common{{"pid", std::to_string(labels.pid)}, {"name", labels.name}};
    if (!labels.label.empty())
        common.emplace("label", labels.label);
    prometheus::Labels memoryLabels = common;
    memoryLabels.emplace("measure", labels.measure);
    series_ = std::make_unique<Series>(common, memoryLabels, labels.children);
    // Only from here does the server see the recorder's series.
    server_->exposer.RegisterCollectable(series_->registry);
}

void MetricsEndpoint::Update(const samplelog::Sample& sample, std::size_t processes, const Summary& summary) {
    if (!series_)
        return;
    series_->memory.Set(static_cast<double>(sample.curr) * kBytesPerKiB);
    series_->peak.Set(static_cast<double>(sample.peak) * kBytesPerKiB);
    // The sample's load is divided by 100, so a value of 150 is served as 1.5.
    series_->load.Set(static_cast<double>(sample.load) / 100);
    series_->samples.Increment();
    series_->processes.Set(series_->children ? std::optional<double>(static_cast<double>(processes))
                                             : std::nullopt);
    // The three trend series are served only while TrendFit's line fits. Its hourly KiB slope
    // becomes bytes a second: 3600 KiB an hour gives 3600 × 1024 / 3600 = 1024.
    const TrendFitResult fit = TrendFit(summary.trend);
    const bool fits = fit.fits();
    series_->trendRate.Set(fits ? std::optional(fit.line->slopePerHour * kBytesPerKiB / 3600) : std::nullopt);
    series_->trendFit.Set(fits ? std::optional(fit.line->r2) : std::nullopt);
    series_->trendSpan.Set(fits ? std::optional(fit.line->spanSeconds) : std::nullopt);
    const Verdict& verdict = summary.verdict();
    // CantTell removes the series, Growing serves 1, and any other verdict serves 0.
    series_->growing.Set(verdict.growth == Growth::CantTell
                             ? std::nullopt
                             : std::optional(verdict.growth == Growth::Growing ? 1.0 : 0.0));
    // Without a slope every growth series is removed, so the 0 passed in that case is never
    // served.
    const auto perSecond = [&](double kibPerHour) {
        return verdict.slope ? std::optional(kibPerHour * kBytesPerKiB / 3600) : std::nullopt;
    };
    series_->growthRate.Set(perSecond(verdict.slope ? verdict.slope->kibPerHour : 0));
    series_->growthLow.Set(perSecond(verdict.slope ? verdict.slope->lowKibPerHour : 0));
    series_->growthHigh.Set(perSecond(verdict.slope ? verdict.slope->highKibPerHour : 0));
}

void MetricsEndpoint::Marked(std::uint64_t logged, std::uint64_t dropped) {
    if (!series_)
        return;
    // Counters only go up: each by what it gained since.
    series_->marks.Increment(static_cast<double>(logged) - series_->marks.Value());
    series_->marksDropped.Increment(static_cast<double>(dropped) - series_->marksDropped.Value());
}

void MetricsEndpoint::OomKilled(std::size_t kills) {
    // Does the same as Marked: the kills so far become the counter's gain since its last value.
    if (series_)
        series_->oomKills.Increment(static_cast<double>(kills) - series_->oomKills.Value());
}

} // namespace vexilo::recorder
