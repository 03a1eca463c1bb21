#pragma once

// Question sets for tests: a full set whose every text names its cell.

#include "core/questionset/QuestionSet.h"
#include "core/questionset/SetWriter.h"

#include <QString>

namespace pryx::fixtures {

// Two rounds of six categories and a final. Texts name their place with file
// numbering (round from 1, category and pair from 0): title "R1C2", answer
// "R1C2A3", question "R1C2Q3"; the final has "FinalC", "FinalA", "FinalQ".
// Description "Full sample set", Timer 20.
inline pryx::QuestionSet FullSampleSet()
{
    pryx::QuestionSet set;
    set.Description = QStringLiteral("Full sample set");
    set.Timer = 20;
    set.RoundCount = 2;
    set.CategoryCount = {6, 6};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) {
            pryx::CategoryEntry &entry = set.Categories[r][c];
            const QString cell = QStringLiteral("R%1C%2").arg(r + 1).arg(c);
            entry.Title = cell;
            for (int j = 0; j < 5; ++j) {
                entry.Answers[j] = cell + QStringLiteral("A%1").arg(j);
                entry.Questions[j] = cell + QStringLiteral("Q%1").arg(j);
            }
        }
    }
    pryx::CategoryEntry &final = set.Categories[pryx::kFinalRoundIndex][0];
    final.Title = QStringLiteral("FinalC");
    final.Answers[0] = QStringLiteral("FinalA");
    final.Questions[0] = QStringLiteral("FinalQ");
    return set;
}

// Writes `set` as a .TQ2 file; true on success.
inline bool WriteFixtureSet(const QString &path, const pryx::QuestionSet &set)
{
    return pryx::WriteSetFile(path, set).ok;
}

} // namespace pryx::fixtures

namespace pryx {
using fixtures::FullSampleSet;
using fixtures::WriteFixtureSet;
} // namespace pryx
