/*
 * Stands in on Windows, where no Prometheus client is built. MetricsAvailable answers false, and
 * the constructor always throws, so no endpoint is ever made.
 */
#include "AppError.h"
#include "Metrics.h"

namespace vexilo::recorder {

// Debian builds the Prometheus client library for Linux only.
bool MetricsAvailable() {
    return false;
}

struct MetricsEndpoint::Series {};
struct MetricsEndpoint::Server {};

// This AppError is the one line the user sees when asking for --metrics here.
MetricsEndpoint::MetricsEndpoint(const std::string&) {
    throw basics::AppError("--metrics is not available on Windows");
}

void MetricsEndpoint::Watch(const MetricsLabels&) {}

MetricsEndpoint::~MetricsEndpoint() = default;

void MetricsEndpoint::Update(const samplelog::Sample&, std::size_t, const Summary&) {}

void MetricsEndpoint::Marked(std::uint64_t, std::uint64_t) {}

void MetricsEndpoint::OomKilled(std::size_t) {}

} // namespace vexilo::recorder
