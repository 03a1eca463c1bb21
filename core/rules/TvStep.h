#pragma once
// What the TV shows and what the next click on it does. The board keeps it
// typed; the marker text ("NO", "FC|-1", "SQ|12", "SA|7", "") is its written
// form, converted here and nowhere else.
#include <QString>

namespace pryx {

enum class TvStep {
    Nothing,            // "NO": an animation, a reveal, the thinking time; clicks do nothing
    FinalPicture,       // "FC": the final-round picture; next: the final category
    FinalCategory,      // "FQ": the final category; next: the final answer and its music
    DailyDoublePicture, // "SQ": the daily-double picture of the cell; next: its answer
    Answer,             // "SA": the cell's answer (-1: the final's); next: its question
    Question,           // "": the question; next: the TV closes
};

struct TvState {
    TvStep step = TvStep::Question;
    int cell = 0; // the cell the step concerns, -1 for the final round

    friend bool operator==(const TvState &, const TvState &) = default;
};

// The marker text: the kind, a bar and the cell ("SA|17"); "NO" and "" alone.
QString TvMarkerText(const TvState &state);
// The kind is the first two characters, the cell the number from the fourth
// character on; a kind that names no step reads as the question.
TvState ParseTvMarker(const QString &marker);

} // namespace pryx
