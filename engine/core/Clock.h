#pragma once
// Injectable clocks: the real-time clock behind Time::realtimeSinceStartup and the local
// date-time clock used for scheduled reminders.

#include <cstdint>
#include <memory>

namespace engine {

class RealClock {
public:
    virtual ~RealClock() = default;
    // Seconds since the clock was made. Read at every call of realtimeSinceStartup.
    virtual double Now() = 0;
};

// The machine's monotonic clock.
std::unique_ptr<RealClock> MakeSystemClock();

// A simulated clock for headless and test runs: it starts at the frame time the engine
// hands it and advances `secondsPerRead` at every read, so a routine that slices its work
// by real time behaves the same in every seeded run.
class SimulatedClock final : public RealClock {
public:
    explicit SimulatedClock(double secondsPerRead = 0.0005) : perRead_(secondsPerRead) {}
    double Now() override {
        double t = now_;
        now_ += perRead_;
        return t;
    }
    // Moves the clock to at least `t` (the engine calls this at each frame start).
    void AdvanceTo(double t) {
        if (t > now_) now_ = t;
    }

private:
    double now_ = 0.0;
    double perRead_;
};

struct LocalDateTime {
    int year = 2026, month = 1, day = 1; // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
};

class DateTimeClock {
public:
    virtual ~DateTimeClock() = default;
    virtual LocalDateTime Now() = 0;
};

std::unique_ptr<DateTimeClock> MakeSystemDateTimeClock();

// A fixed local time, moved only by the test.
class FixedDateTimeClock final : public DateTimeClock {
public:
    explicit FixedDateTimeClock(LocalDateTime t) : t_(t) {}
    LocalDateTime Now() override { return t_; }
    void Set(LocalDateTime t) { t_ = t; }

private:
    LocalDateTime t_;
};

} // namespace engine
