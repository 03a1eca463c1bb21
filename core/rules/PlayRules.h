#pragma once
// The rules of play that need no window: cell values, the score text, the
// ranking of the scores box, the daily-double draws and the meaning of a
// key press on the board.
#include <QLocale>
#include <QString>
#include <QVector>
#include <Qt>
#include <array>
#include <cstdint>
#include <functional>

namespace pryx {
class Random;
}

namespace pryx::rules {

constexpr int kCellCount = 30;
constexpr int kColumnCount = 6;
constexpr int kRowCount = 5;
constexpr int kFinalCell = -1;

// Dollars of cell i (0..29) in round r: row (i div 6) + 1 times r times 100.
int CellValue(int cell, int round);
// "$" + CellValue, the caption of a cell in play.
QString CellCaption(int cell, int round);

// "###,###,##0" with the locale's digit grouping: 1,234,567 / 0 / -500.
QString GroupedAmount(int32_t amount, const QLocale &locale = QLocale());
// What a scoring key writes into a score label: "$ 1,234,567".
QString ScoreText(int32_t amount, const QLocale &locale = QLocale());

// --- The scores box at the end of the game ---------------------------------
inline const QString kScoresTitle = QStringLiteral("Scores");

struct RankedTeam {
    int team = 0; // 1..10
    int32_t score = 0;
};
// Teams 1..teams, highest score first; equal scores keep team order.
QVector<RankedTeam> RankTeams(const std::array<int32_t, 10> &scores, int teams);
// "Team 2: $ 1,200  WINNER\r\nTeam 3: $ 800\r\nTeam 1: $ 300".
QString ScoresBoxText(const std::array<int32_t, 10> &scores, int teams, const QLocale &locale = QLocale());

// --- Where the texts of a clue live in the set file -------------------------
struct ClueKeys {
    QString section;
    QString answerKey;
    QString questionKey;
};
// Cell n of round r, or the final round for n = -1.
ClueKeys ClueKeysFor(int round, int cell);
QString RoundSection(int round); // "Round1"
QString CategoryKey(int column); // "Category0"
inline const QString kNoCategory = QStringLiteral("-NONE-");
inline const QString kFinalSection = QStringLiteral("Final");

// --- Daily doubles ----------------------------------------------------------
// One draw: whole part of (random x 30), repeated until accept(cell) holds.
// Never loops for ever: when no cell is accepted after many draws the first
// accepted cell in order is taken (and -1 when there is none).
int DrawCell(Random &random, const std::function<bool(int)> &accept);
// Both daily doubles of a round; with 14 or more cells cleared at the start
// (three or more empty columns) the round has only one, stored twice.
std::array<int16_t, 2> DrawDailyDoubles(Random &random, const std::array<bool, kCellCount> &inPlay, int clearedCells);

// --- Keys on the board ------------------------------------------------------
// Key codes as the board reads them: 48..57 the digit keys of the main
// keyboard, 78 N, 81 Q; keypad digits are 96..105 and never team keys.
constexpr int kKeyN = 78;
constexpr int kKeyQ = 81;
constexpr int kKeypadDigitBase = 96;

// Shift 1, Ctrl 2, Alt 4; nothing else counts.
int ModifierSum(Qt::KeyboardModifiers modifiers);
// The board's key code of a key event. `xkbKeycode` is the native scan code
// on X11/Wayland (0 when unknown): with Shift held the number row reports its
// shifted symbol, so the physical key decides there.
int BoardKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 xkbKeycode = 0);

enum class KeyCommand { None, CloseBoard, NextRound, Score };
struct KeyAction {
    KeyCommand command = KeyCommand::None;
    bool consumed = false;
    int team = 0;      // Score: 1..10
    int32_t delta = 0; // Score: +value, or -value with Shift
};
// What a key press does while the TV is closed.
KeyAction InterpretKey(int keyCode, int modifierSum, int currentValue, int teams);

} // namespace pryx::rules
