// ReadJournal on arbitrary bytes: never a crash, a hang or a reading without
// its reason; a game that reads as resumable is in range for the board, and
// written back as a resumed game it reads back the same. Read against a set,
// the same bytes give the same game or are refused with a reason.
#include "core/questionset/ProfileReader.h"
#include "core/session/JournalFormat.h"
#include "core/session/JournalReader.h"
#include "core/session/SetShape.h"

#include <cstdlib>

namespace {

// Texts that survive UTF-8 both ways (a lone surrogate in the JSON does not).
bool SurvivesUtf8(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

// The shape of the corpus's journal's set: two rounds of six and a final.
const pryx::SetShape &CorpusSet()
{
    static const pryx::SetShape shape = pryx::ReadSetShape(pryx::ProfileSnapshot(
        "[Round1]\r\nCategory0=World Capitals\r\nCategory1=Animal Kingdom\r\nCategory2=Science Basics\r\n"
        "Category3=Inventions\r\nCategory4=Food & Drink\r\nCategory5=Sports\r\n[Round2]\r\nCategory0=A\r\n"
        "Category1=B\r\nCategory2=C\r\nCategory3=D\r\nCategory4=E\r\nCategory5=F\r\n[Final]\r\n"
        "Category=Last\r\n"));
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const pryx::JournalReading reading = pryx::ReadJournal(bytes);
    if (reading.status == pryx::JournalStatus::Unreadable && reading.problem.isEmpty())
        std::abort();
    const pryx::JournalReading checked = pryx::ReadJournal(bytes, CorpusSet());
    if (checked.status == pryx::JournalStatus::Unreadable
            ? checked.problem.isEmpty()
            : checked.status != reading.status || !(checked.game == reading.game))
        std::abort();
    if (reading.status != pryx::JournalStatus::Resumable)
        return 0;
    const pryx::SessionSnapshot &game = reading.game;
    if (game.round < 1 || game.round > 3 || game.teams < 0 || game.teams > 10 || game.clue.cell < -1 ||
        game.clue.cell > 29 || game.dailyDoubles[0] < -1 || game.dailyDoubles[0] > 29 || game.dailyDoubles[1] < -1 ||
        game.dailyDoubles[1] > 29 || game.clearedCells < -30 || game.clearedCells > 30 ||
        pryx::journal::CellLetters(game.cells).contains('?'))
        std::abort();

    const pryx::JournalReading again = pryx::ReadJournal(pryx::journal::SetLine(reading.setPath, reading.setSha256) +
                                                         pryx::journal::ResumedLine(game));
    if (again.status != pryx::JournalStatus::Resumable)
        std::abort();
    bool clean = SurvivesUtf8(reading.setPath);
    for (const QString &title : game.titles)
        clean = clean && SurvivesUtf8(title);
    if (!clean)
        return 0;
    if (!(again.game == game) || again.setPath != reading.setPath || again.setSha256 != reading.setSha256)
        std::abort();
    return 0;
}
