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

// Every seed given is replaced by one fixed number: the same draws for every
// round and every run (PRYX_RANDOM_SEED).
class FixedSeedRandom final : public Random {
public:
    explicit FixedSeedRandom(quint64 fixed) : fixed_(fixed) { generator_.seed(fixed); }
    void seed(quint64) override { generator_.seed(fixed_); }
    double next() override { return generator_.next(); }

private:
    quint64 fixed_;
    SeededRandom generator_;
};

} // namespace pryx
