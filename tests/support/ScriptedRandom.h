#pragma once
// Random draws for tests: plays back a fixed list of draws (cycling),
// ignoring the seed.
#include "core/rules/Random.h"

#include <QVector>

namespace pryx {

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
