#include "PlotAxes.h"

#include "LocaleTime.h"

#include <cmath>
#include <cstdio>

namespace vexilo::recorder {
namespace {

constexpr int kAboutTicks = 5;

// 1, 2, 2.5 or 5 times a power of ten, near range / kAboutTicks.
double RoundStep(double range) {
    const double rough = range / kAboutTicks;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

// As few decimals as show every multiple of step exactly.
int Decimals(double step) {
    for (int d = 0; d < 4; ++d) {
        const double scaled = step * std::pow(10, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6)
            return d;
    }
    return 4;
}

// Steps a time axis may take, in seconds.
constexpr double kTimeSteps[] = {1,    2,    5,    10,    15,    30,    60,    120,    300,    600,   900,
                                 1800, 3600, 7200, 10800, 21600, 43200, 86400, 172800, 259200, 604800};

double TimeStep(double seconds) {
    for (const double step : kTimeSteps)
        if (step * kAboutTicks >= seconds)
            return step;
    return std::ceil(seconds / kAboutTicks / 604800) * 604800;
}

std::string Elapsed(double seconds) {
    const long long s = std::llround(seconds);
    const long long d = s / 86400, h = s / 3600 % 24, m = s / 60 % 60, rest = s % 60;
    char text[48];
    if (s == 0)
        return "0";
    if (d > 0)
        std::snprintf(text, sizeof text, h ? "%lldd %lldh" : "%lldd", d, h);
    else if (h > 0)
        std::snprintf(text, sizeof text, m ? "%lldh %02lldm" : "%lldh", h, m);
    else if (m > 0)
        std::snprintf(text, sizeof text, rest ? "%lldm %02llds" : "%lldm", m, rest);
    else
        std::snprintf(text, sizeof text, "%llds", rest);
    return text;
}

// The date-time as the locale writes it, the time over the date.
std::string ClockLabel(double days) {
    std::string text = samplelog::FormatLocaleDateTime(days);
    const std::size_t space = text.find(' ');
    if (space == std::string::npos)
        return text;
    return text.substr(space + 1) + "\n" + text.substr(0, space);
}

} // namespace

SizeAxis MakeSizeAxis(double lowKiB, double highKiB) {
    SizeAxis axis;
    double unit = 1;
    axis.unit = "KiB";
    if (highKiB >= 1024.0 * 1024) {
        unit = 1024.0 * 1024;
        axis.unit = "GiB";
    } else if (highKiB >= 1024) {
        unit = 1024;
        axis.unit = "MiB";
    }
    double low = lowKiB / unit, high = highKiB / unit;
    if (high - low < 1e-9) { // one value: a little room around it
        low -= 0.5;
        high += 0.5;
    }
    const double step = RoundStep(high - low);
    // A value on a tick stays on it, whatever the rounding of the division
    // (3.0 / 0.1 may give 29.999...).
    low = std::floor(low / step + 1e-9) * step;
    high = std::ceil(high / step - 1e-9) * step;
    const int decimals = Decimals(step);
    for (double v = low; v <= high + step / 2; v += step) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(v) < step / 2 ? 0.0 : v);
        axis.ticks.push_back({v * unit, text});
    }
    // Round ticks, and the data inside them however the products round.
    axis.low = std::min(low * unit, lowKiB);
    axis.high = std::max(high * unit, highKiB);
    return axis;
}

std::vector<Tick> ClockTicks(double lowDays, double highDays) {
    const double step = TimeStep((highDays - lowDays) * basics::kSecondsPerDay);
    std::vector<Tick> ticks;
    for (double s = std::ceil(lowDays * basics::kSecondsPerDay / step) * step;
         s <= highDays * basics::kSecondsPerDay; s += step)
        ticks.push_back({s / basics::kSecondsPerDay, ClockLabel(s / basics::kSecondsPerDay)});
    return ticks;
}

std::vector<Tick> ElapsedTicks(double lowSeconds, double highSeconds) {
    const double step = TimeStep(highSeconds - lowSeconds);
    std::vector<Tick> ticks;
    for (double s = std::ceil(lowSeconds / step) * step; s <= highSeconds; s += step)
        ticks.push_back({s, Elapsed(s)});
    return ticks;
}

} // namespace vexilo::recorder
