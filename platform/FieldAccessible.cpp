/*
 * Lets a screen reader read, select and edit the text of a QLineEdit. Text, caret and geometry are
 * asked of the field at each call; what is stored here is the selection last noted. The
 * selectionChanged connection and the selection queries refresh it while the field has the focus,
 * and otherwise leave it alone. Edits go through the field's own setText() and are dropped when it
 * is read-only.
 */
#include "platform/FieldAccessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

namespace pryx {

namespace {

class FieldAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QLineEdit *field) : QAccessibleWidget(field, QAccessible::EditableText)
    {
        QObject::connect(field, &QLineEdit::selectionChanged, field, [this, field] {
            if (field->hasFocus())
                noteSelection();
        });
        // Without the focus test, so that an interface made for an unfocused field starts from the
        // field's real selection.
        noteSelection();
    }

    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Each base sits at its own address inside the object, and a void pointer loses the type,
        // so the cast to the exact base has to happen here.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // The displayed text, so a password field gives its mask characters and not what was
        // typed.
        if (t == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value && !field()->isReadOnly())
            field()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.selectableText = true;
        // Any echo mode but Normal counts, also the one that shows nothing at all.
        s.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // ---- Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // selectionCount() also refreshes the stored offsets read below. A stored 2 to 9 over a
        // text now five characters long is reported as 2 to 5; another index, or no selection,
        // gives 0 and 0.
        if (selectionIndex == 0 && selectionCount() == 1) {
            // A text set since the focus left may be shorter.
            *startOffset = qMin(selectionStart_, characterCount());
            *endOffset = qMin(selectionEnd_, characterCount());
        }
    }
    int selectionCount() const override
    {
        current();
        return selectionEnd_ > selectionStart_ ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // The field takes a start and a length: offsets 3 and 7 become start 3, length 4.
        field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // Offsets 5 and 4 would ask mid() for length -1, which means everything up to the end.
        if (startOffset > endOffset)
            return {};
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int offset) const override
    {
        const QFontMetrics metrics(field()->font());
        const QString shown = shownText();
        const QRect contents = field()->contentsRect();
        const int x = contents.left() + metrics.horizontalAdvance(shown.left(offset));
        // The offset just past the last character is where the caret can stand, and gets a
        // rectangle one pixel wide.
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect local(x, contents.top(), width, contents.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // Readers work in screen coordinates, the field in its own.
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    // A line edit scrolls to keep its cursor in view, so the caret moves as a side effect.
    void scrollToSubstring(int startIndex, int) override { field()->setCursorPosition(startIndex); }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        // One run: the whole text, in the field's one font.
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // ---- Editing
    void deleteText(int startOffset, int endOffset) override
    {
        if (field()->isReadOnly())
            return;
        // Works on the real text, not the displayed one. setText() also clears the undo history
        // and puts the cursor at the end.
        field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        if (field()->isReadOnly())
            return;
        field()->setText(field()->text().insert(offset, text));
        // Brings the cursor back from the end to just after the insertion: three characters put in
        // at 2 leave it at 5.
        field()->setCursorPosition(offset + int(text.size()));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (field()->isReadOnly())
            return;
        field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QString shownText() const { return field()->displayText(); }

    // The selection as the field has it while it holds the focus; kept as
    // it was once the focus has gone.
    void current() const
    {
        // The interface's queries are const but must refresh the stored offsets, hence the cast.
        if (field()->hasFocus())
            const_cast<FieldAccessible *>(this)->noteSelection();
    }
    void noteSelection()
    {
        // Equal offsets stand for no selection. The last five of eleven characters selected are
        // kept as 6 and 11.
        selectionStart_ = field()->hasSelectedText() ? field()->selectionStart() : 0;
        selectionEnd_ = field()->hasSelectedText() ? selectionStart_ + int(field()->selectedText().size()) : 0;
    }

    int selectionStart_ = 0;
    int selectionEnd_ = 0;
};

} // namespace

QAccessibleInterface *NewFieldAccessible(QLineEdit *field)
{
    return new FieldAccessible(field);
}

} // namespace pryx
