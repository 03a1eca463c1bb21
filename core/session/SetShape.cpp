#include "core/session/SetShape.h"

#include "core/questionset/ProfileReader.h"

namespace pryx {

namespace {

// A normal round is there when its first column's key is there and at least
// one column has a title; "-NONE-" and empty titles leave a column unused.
bool ReadNormalRound(const ProfileSnapshot &set, int round, std::array<QString, rules::kColumnCount> &titles)
{
    const QString section = rules::RoundSection(round);
    if (set.lookup(section, rules::CategoryKey(0), rules::kNoCategory) == rules::kNoCategory)
        return false;
    bool any = false;
    for (int column = 0; column < rules::kColumnCount; ++column) {
        QString title = set.lookup(section, rules::CategoryKey(column), rules::kNoCategory);
        if (title == rules::kNoCategory)
            title.clear();
        any = any || !title.isEmpty();
        titles[size_t(column)] = title;
    }
    if (!any)
        titles.fill(QString());
    return any;
}

} // namespace

int SetShape::next(int round) const
{
    for (int r = round + 1; r <= 3; ++r)
        if (has(r))
            return r;
    return 4;
}

SetShape ReadSetShape(const ProfileSnapshot &set)
{
    SetShape shape;
    for (int round = 1; round <= 2; ++round)
        shape.rounds[size_t(round - 1)] = ReadNormalRound(set, round, shape.titles[size_t(round - 1)]);
    shape.rounds[2] =
        set.lookup(rules::kFinalSection, QStringLiteral("Category"), rules::kNoCategory) != rules::kNoCategory;
    return shape;
}

} // namespace pryx
