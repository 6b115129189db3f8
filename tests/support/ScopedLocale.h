#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace testing_support {

// Switches the process locale for one test and puts the old one back. On
// Windows the user's locale cannot be switched from within: under Wine it is
// the one LC_ALL named when the test started, and the test runs only there.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        const char* started = std::getenv("LC_ALL");
        ok_ = std::setlocale(LC_ALL, name) != nullptr || (started && std::string(started) == name);
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

// The locales the log tests run under; ./test.sh generates them.
inline constexpr const char* kTestLocales[] = {"C.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8"};

} // namespace testing_support
