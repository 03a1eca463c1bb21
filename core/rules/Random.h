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

// Plays back a fixed list of draws (cycling), ignoring the seed.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(QVector<double> values = {0.0}) : draws(std::move(values)) {}
    void seed(quint64) override {}
    double next() override
    {
        if (draws.isEmpty())
            return 0.0;
        const double value = draws[position % draws.size()];
        ++position;
        return value;
    }
    QVector<double> draws;
    int position = 0;
};

} // namespace pryx
