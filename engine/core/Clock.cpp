/*
 * Implements the two system clocks behind the factory functions: one counts seconds on
 * steady_clock from its own construction, the other splits local wall time into calendar fields.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

class SystemClock final : public RealClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class SystemDateTimeClock final : public DateTimeClock {
public:
    LocalDateTime Now() override {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
};

} // namespace

std::unique_ptr<RealClock> MakeSystemClock() { return std::make_unique<SystemClock>(); }
std::unique_ptr<DateTimeClock> MakeSystemDateTimeClock() { return std::make_unique<SystemDateTimeClock>(); }

} // namespace engine
