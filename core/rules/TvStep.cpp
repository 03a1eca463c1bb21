/*
 * Translates between the typed TV state and its written marker. TvMarkerText writes the kind and
 * cell, and ParseTvMarker reads them back, both through the one kKinds table, so the two
 * directions agree. The question has no row there: it is the empty marker and what an unknown kind
 * becomes. "NO" and "" carry no cell, so both read back as cell 0.
 */
#include "core/rules/TvStep.h"

#include <algorithm>
#include <array>

namespace pryx {

namespace {

struct Kind {
    TvStep step;
    const char16_t *text;
};

constexpr std::array<Kind, 5> kKinds{{
    {TvStep::Nothing, u"NO"},
    {TvStep::FinalPicture, u"FC"},
    {TvStep::FinalCategory, u"FQ"},
    {TvStep::DailyDoublePicture, u"SQ"},
    {TvStep::Answer, u"SA"},
}};

// The numeric value at the start of the text from `pos` on: blanks, a sign,
// digits; nothing numeric is 0.
int NumberFrom(const QString &text, int pos)
{
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    qint64 number = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        // Capping after each digit keeps a long run of digits within int.
        number = std::min<qint64>(number * 10 + (text[pos].unicode() - u'0'), 1'000'000'000);
        ++pos;
    }
    return static_cast<int>(negative ? -number : number);
}

} // namespace

QString TvMarkerText(const TvState &state)
{
    if (state.step == TvStep::Question)
        return QString();
    for (const Kind &kind : kKinds) {
        if (kind.step != state.step)
            continue;
        const QString text = QString::fromUtf16(kind.text);
        return state.step == TvStep::Nothing ? text : text + QLatin1Char('|') + QString::number(state.cell);
    }
    return QString();
}

TvState ParseTvMarker(const QString &marker)
{
    // Position 3 skips the kind and the bar, so "SQ|12" gives 12 and "SA|-1" gives -1.
    TvState state{TvStep::Question, NumberFrom(marker, 3)};
    const QString kind = marker.left(2);
    for (const Kind &known : kKinds)
        if (kind == QString::fromUtf16(known.text))
            state.step = known.step;
    return state;
}

} // namespace pryx
