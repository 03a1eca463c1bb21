#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace pryx {

// One category: its title and five answer/question pairs, each of which may
// carry a picture, an audio clip and a video clip (paths relative to the set
// file's folder, a clip's with the part to play after "#"; empty for none).
// In the final round only index 0 of the pairs is used, and it has no video.
struct CategoryEntry {
    QString Title;
    std::array<QString, 5> Answers;
    std::array<QString, 5> Questions;
    std::array<QString, 5> Pictures;
    std::array<QString, 5> AudioClips;
    std::array<QString, 5> VideoClips;

    bool operator==(const CategoryEntry &) const = default;
};

// A question set in memory (the editor's working copy). Categories are indexed
// [round index][category index]: 0 = round 1, 1 = round 2, 2 = final round
// (only [2][0] is used). A default-constructed set is the new-set state.
struct QuestionSet {
    QString Description;
    int16_t Timer = 20;
    int16_t RoundCount = 2;
    std::array<int16_t, 2> CategoryCount{6, 6};
    std::array<std::array<CategoryEntry, 6>, 3> Categories;

    bool operator==(const QuestionSet &) const = default;
};

inline constexpr int kFinalRoundIndex = 2;

} // namespace pryx
