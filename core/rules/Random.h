#pragma once
// The pseudo-random draws of the daily doubles, behind a seam so tests can fix them.
#include <QVector>
#include <random>

namespace pryx {

class Random {
public:
    virtual ~Random() = default;
    virtual void seed(quint64 value) = 0;
    // A number in [0, 1).
    virtual double next() = 0;
};

class SeededRandom final : public Random {
public:
    void seed(quint64 value) override { engine.seed(value); }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); }

private:
    std::mt19937_64 engine{20261219};
};

// The same draws in every run: each seed from the clock is replaced by a
// fixed one, so a demonstration or a screenshot comparison meets the same
// daily doubles every time.
class RepeatableRandom final : public Random {
public:
    explicit RepeatableRandom(quint64 fixedSeed) : fixedSeed_(fixedSeed) { engine.seed(fixedSeed_); }
    void seed(quint64) override { engine.seed(fixedSeed_); }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); }

private:
    quint64 fixedSeed_;
    std::mt19937_64 engine;
};

} // namespace pryx
