#pragma once

#include "LogFormat.h"
#include "Summary.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vexilo::recorder {

// --metrics: the address to listen on, "HOST:PORT" or "[IPV6]:PORT", or a
// port alone for the loopback address; none when the text is no such thing.
std::optional<std::string> MetricsAddress(std::string_view text);

// Whether this build can serve metrics (on Windows the client library is
// not built).
bool MetricsAvailable();

// What every series carries: the watched process's pid and short name (never
// its command line, which can hold secrets) and the user's --label. Nothing
// names the machine: Prometheus adds its target's labels.
struct MetricsLabels {
    std::uint32_t pid = 0;
    std::string name;
    std::string label;   // empty: none
    std::string measure; // rss, anon or pss
    bool children = false;
};

// A recording's Prometheus endpoint: GET /metrics in the text format, served
// by the client library's own threads while the recording runs. Series in
// base units: memory and its peak in bytes, the CPU load as a ratio, the
// samples taken, the processes counted (with children), the live memory
// trend in bytes a second with its R² and span, present only while the
// trend rule (TrendFit) gives one, and whether memory grows by the verdict
// (Verdict.h): growing or not, absent while it can't tell, with the rate and
// bounds of the bottom it judges while it has them; the marks logged and
// dropped; the out-of-memory kills.
class MetricsEndpoint {
public:
    // Listens at once, so a command is started only once it can. Fails with
    // basics::AppError, one line, when the address cannot be bound (a port
    // in use, an address not of this machine).
    explicit MetricsEndpoint(const std::string& address);
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // The process is known: /metrics serves its series from now on.
    void Watch(const MetricsLabels& labels);
    // After each sample appended to the log.
    void Update(const samplelog::Sample& sample, std::size_t processes, const Summary& summary);
    // The marks so far: in the log, and dropped by the recorder.
    void Marked(std::uint64_t logged, std::uint64_t dropped);
    // Watched processes the out-of-memory killer ended, so far.
    void OomKilled(std::size_t kills);

private:
    struct Series;
    struct Server;
    std::unique_ptr<Series> series_;
    std::unique_ptr<Server> server_; // ends first: no scrape reads the series as they go
};

} // namespace vexilo::recorder
