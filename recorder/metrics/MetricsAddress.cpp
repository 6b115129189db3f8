#include "Metrics.h"
#include "StrictInt.h"

#include <algorithm>
#include <cctype>

namespace vexilo::recorder {

namespace {

bool IsPort(std::string_view text) {
    const std::optional<std::int64_t> port = basics::ParseStrictInt(text);
    return port && *port >= 1 && *port <= 65535 && std::isdigit(static_cast<unsigned char>(text.front()));
}

bool IsIpv4(std::string_view text) {
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        const std::optional<std::int64_t> value = basics::ParseStrictInt(part);
        if (!value || *value < 0 || *value > 255 || part.size() > 3 ||
            !std::isdigit(static_cast<unsigned char>(part.front())))
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            return parts == 4;
        text.remove_prefix(dot + 1);
    }
}

bool IsIpv6(std::string_view text) {
    return text.size() >= 2 && text.find(':') != std::string_view::npos &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
           });
}

} // namespace

// The web server reads the address as one of its own option lists, where a
// comma adds a port and a letter after the port turns on TLS or a redirect:
// only plain addresses go through.
std::optional<std::string> MetricsAddress(std::string_view text) {
    if (IsPort(text))
        return "127.0.0.1:" + std::string(text);
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || !IsPort(text.substr(colon + 1)))
        return std::nullopt;
    const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
    if (host == "localhost")
        return "127.0.0.1:" + std::string(port);
    if (IsIpv4(host) || (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
                         IsIpv6(host.substr(1, host.size() - 2))))
        return std::string(text);
    return std::nullopt;
}

} // namespace vexilo::recorder
