/*
 * Draws the round's board in small and turns what the host does on it into requests to the
 * session. The constructor builds the grid once, and refresh() then rewrites the titles, captions
 * and styles from the session's state. A press selects the cell, then posts overrideCell() or
 * chooseCell() to the session, and a refusal comes back as refused(). A press never repaints a
 * cell here, so the owner has to call refresh() when the session changes. Focus and presses share
 * selectedCell_, which overrideSelected() acts on.
 */
#include "console/MiniBoard.h"

#include "console/ConsoleWidgets.h"
#include "console/MiniCell.h"
#include "core/session/GameSession.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace pryx {

namespace {

// Shift 1 + Ctrl 2 + Alt 4. press() tests for equality, so Shift+Ctrl alone, which is 3, still
// chooses the cell.
constexpr int kOverrideShift = 7; // Shift + Ctrl + Alt, the board's override
constexpr int kLeftButton = 1;

// The words a screen reader gets for a state. Without a default case a compiler can warn when a
// state is added here but not named.
QString StateName(CellState state)
{
    switch (state) {
    case CellState::InPlay:
        return QStringLiteral("in play");
    case CellState::Taken:
        return QStringLiteral("taken");
    case CellState::Out:
        return QStringLiteral("out of play");
    case CellState::Unused:
        return QStringLiteral("no category");
    }
    return {};
}

QString CellStyle(CellState state, bool onTv)
{
    QString background, color, border = QStringLiteral("2px solid #10206a");
    switch (state) {
    case CellState::InPlay:
        background = QStringLiteral("#1f3fe0");
        color = QStringLiteral("white");
        break;
    case CellState::Taken:
        background = QStringLiteral("#4a4a4a");
        color = QStringLiteral("#d0d0d0");
        border = QStringLiteral("2px solid #333");
        break;
    case CellState::Out:
        background = QStringLiteral("#6e1c1c");
        color = QStringLiteral("#ffd0d0");
        border = QStringLiteral("2px dashed #e08080");
        break;
    case CellState::Unused:
        background = QStringLiteral("#1a1a1a");
        color = QStringLiteral("#777");
        border = QStringLiteral("2px solid #1a1a1a");
        break;
    }
    // Replaces only the border, after the switch, so a cell on the TV keeps the colours of its
    // state. The :focus rule below is more specific, so the cell with the focus shows orange even
    // then.
    if (onTv)
        border = QStringLiteral("4px solid #ffd700");
    return QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 4px; padding: 2px; "
                          "font-weight: bold; }"
                          "QPushButton:focus { border: 4px solid #ff8c00; }")
        .arg(background, color, border);
}

} // namespace

MiniBoard::MiniBoard(GameSession &session, QWidget *parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("fraBoard"));
    setAccessibleName(QStringLiteral("Miniature board"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    for (int column = 0; column < rules::kColumnCount; ++column) {
        QLabel *title = NewConsoleLabel(QStringLiteral("lblColumn_%1").arg(column), this,
                                        QStringLiteral("Category %1").arg(column + 1));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        // Ignored lets a long title wrap instead of widening its column; with the equal stretches
        // the columns stay the same width.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblColumn[size_t(column)] = title;
        grid->addWidget(title, 0, column);
        grid->setColumnStretch(column, 1);
    }
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        auto *button = new MiniCell(cell, this);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        button->setMinimumHeight(28);
        button->installEventFilter(this);
        cmdCell[size_t(cell)] = button;
        // Row 0 holds the titles. With six columns, cell 13 goes to grid row 1 + 13 / 6 = 3 and
        // column 13 % 6 = 1.
        grid->addWidget(button, 1 + cell / rules::kColumnCount, cell % rules::kColumnCount);
        connect(button, &MiniCell::pressedAs, this, &MiniBoard::press);
        connect(button, &MiniCell::moveRequested, this, &MiniBoard::moveFocus);
    }
}

// As a press on the board's cell: the override with Shift+Ctrl+Alt and the
// left button, else the cell is chosen.
void MiniBoard::press(int cell, int button, int shift)
{
    // Selected before the session is asked, so the cell stays selected even when the press is
    // refused.
    selectCell(cell);
    const bool override = button == kLeftButton && shift == kOverrideShift;
    // The QPointer turns null if the board is destroyed before this runs: the session still gets
    // the press, and only the report of a refusal is dropped.
    PostToSession(session_, [cell, override, self = QPointer<MiniBoard>(this)](GameSession &session) {
        const Outcome outcome = override ? session.overrideCell(cell) : session.chooseCell(cell);
        if (!outcome.ok() && self)
            emit self->refused(outcome.reason());
    });
}

void MiniBoard::overrideSelected()
{
    if (selectedCell_ >= 0)
        press(selectedCell_, kLeftButton, kOverrideShift);
}

void MiniBoard::moveFocus(int cell, int columns, int rows)
{
    // Column and row are checked apart, so a move stops at the edge instead of wrapping. With six
    // columns, right from cell 13 gives column 2, row 2 and so cell 14, while right from cell 5
    // gives column 6 and does nothing. The new focus selects the cell through eventFilter().
    const int column = cell % rules::kColumnCount + columns;
    const int row = cell / rules::kColumnCount + rows;
    if (column >= 0 && column < rules::kColumnCount && row >= 0 && row < rules::kRowCount)
        cmdCell[size_t(row * rules::kColumnCount + column)]->setFocus(Qt::TabFocusReason);
}

void MiniBoard::selectCell(int cell)
{
    // -1 is let through and clears the selection. The signal goes out even when the cell is the
    // same as before.
    if (cell < -1 || cell >= rules::kCellCount)
        return;
    selectedCell_ = cell;
    emit selectionChanged(cell);
}

void MiniBoard::refresh()
{
    const Clue &clue = session_.clue();
    for (int column = 0; column < rules::kColumnCount; ++column) {
        const QString title = session_.categoryTitle(column);
        lblColumn[size_t(column)]->setText(title);
        lblColumn[size_t(column)]->setAccessibleName(QStringLiteral("Category %1: %2").arg(column + 1).arg(title));
    }
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        const CellState state = session_.cell(cell);
        // The final is ruled out before clue.cell counts, so no cell is marked as on the TV during
        // it.
        const bool onTv = session_.isClueOpen() && !clue.final && clue.cell == cell;
        MiniCell &button = *cmdCell[size_t(cell)];
        QString text;
        if (state == CellState::InPlay)
            text = rules::CellCaption(cell, session_.round());
        else if (state == CellState::Out)
            text = QStringLiteral("out");
        else if (state == CellState::Taken)
            text = onTv ? QStringLiteral("on TV") : QStringLiteral("\u2014");
        button.setText(text);
        button.setStyleSheet(CellStyle(state, onTv));
        const QString title = session_.categoryTitle(cell % rules::kColumnCount);
        // All three texts go in by one arg() call, so a "%2" inside a title is not taken for a
        // place to fill. qBound keeps the round at 1 or 2 for the caption: round 0 reads as 1 and
        // round 3 as 2.
        button.setAccessibleName(QStringLiteral("%1, %2, %3")
                                     .arg(title.isEmpty() ? QStringLiteral("no category") : title,
                                          rules::CellCaption(cell, qBound(1, session_.round(), 2)), StateName(state)));
    }
}

void MiniBoard::scaleType(const QFont &base)
{
    for (auto *cell : cmdCell)
        cell->setFont(ScaledFont(base, 1.0, true));
}

// A cell that gets the focus becomes the selected cell.
bool MiniBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *cell = qobject_cast<MiniCell *>(watched))
            selectCell(cell->index());
    // The event is only observed, not consumed, so the cell still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace pryx
