#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace test_support {

// Zones with summer time as POSIX rules, so the tests need no zone database: Europe/Berlin
// (CET, CEST from the last Sunday of March 02:00 to the last Sunday of October 03:00) and
// America/New_York (EST, EDT from the second Sunday of March to the first of November).
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// Sets TZ while it lives and puts the old value back after. The C library reads TZ once and
// keeps it, so both changes call tzset().
class ScopedZone {
  public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace test_support
