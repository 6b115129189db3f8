#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace testing_support {

// Switches the process locale for one test and puts the old one back. On
// Windows the user's locale cannot be switched from within: under Wine it is
// the one LC_ALL named when the test started, and the test runs only there.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)), name_(name) {
        const char* started = std::getenv("LC_ALL");
        ok_ = std::setlocale(LC_ALL, name) != nullptr || (started && std::string(started) == name);
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }

private:
    std::string previous_;
    std::string name_;
    bool ok_ = false;
};

// For a test that needs the locale: fails when the machine lacks it. On
// Windows, where the user's locale is fixed when the program starts, the
// test is skipped in a run under another locale; the run under this one
// covers it. Called from a fixture's SetUp, a skip skips the test body too.
inline void RequireLocale(const ScopedLocale& locale) {
    if (locale.ok())
        return;
#ifdef _WIN32
    GTEST_SKIP() << "needs the " << locale.name() << " run";
#else
    FAIL() << "locale " << locale.name() << " missing: ./test.sh generates it";
#endif
}

// The locales the log tests run under; ./test.sh generates them.
inline constexpr const char* kTestLocales[] = {"C.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8"};

} // namespace testing_support
