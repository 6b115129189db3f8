#include "Metrics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vexilo::recorder::MetricsAddress;

// Only plain addresses reach the web server, which reads the text as an
// option list of its own (a comma adds a port, a letter after it TLS).
TEST(Metrics, AddressesToListenOn) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"9464", "127.0.0.1:9464"},
        {"localhost:9464", "127.0.0.1:9464"},
        {"0.0.0.0:9464", "0.0.0.0:9464"},
        {"192.168.1.20:80", "192.168.1.20:80"},
        {"[::1]:9464", "[::1]:9464"},
        {"[::]:9464", "[::]:9464"},
        {"65535", "127.0.0.1:65535"},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"+9464", std::nullopt},
        {"9464s", std::nullopt},
        {"9464,9465", std::nullopt},
        {"127.0.0.1:9464,9465", std::nullopt},
        {"127.0.0.1:9464r", std::nullopt},
        {"256.0.0.1:9464", std::nullopt},
        {"1.2.3:9464", std::nullopt},
        {"example.org:9464", std::nullopt},
        {"::1:9464", std::nullopt},
        {"[fe80::1%eth0]:9464", std::nullopt},
        {"", std::nullopt},
        {":9464", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MetricsAddress(text), expected) << text;
}

} // namespace
