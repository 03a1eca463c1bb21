/*
 * Answers a screen reader's questions about the program's widgets through adapters between Qt's
 * accessibility calls and the widgets. InstallAccessibility registers Factory; Qt calls it when a
 * widget's interface is first wanted, and it picks an adapter by the widget's type and marks, or
 * returns null to leave the widget to Qt. The adapters store no names, values or states of their
 * own but read them from the widget at each question. HolderAccessible gives panels, announcers
 * and choices one extra child, the phrase found by PhraseIn. The mark set by MarkCaptionedValue is
 * read only in Factory, so it has no effect on an adapter already made.
 */
#include "platform/PanelAccessibility.h"

#include "platform/Announcer.h"
#include "platform/CaptionPanel.h"
#include "platform/FieldAccessible.h"
#include "platform/OptionButton.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace pryx {

namespace {

// PanelAccessible uses this for the base class's role at construction and again in role(), so a
// panel that changes its kind later is reported by its present one.
QAccessible::Role RoleOf(CaptionPanel::AccessibleKind kind)
{
    switch (kind) {
    case CaptionPanel::AccessibleKind::Button:
        return QAccessible::Button;
    case CaptionPanel::AccessibleKind::Display:
        // A filler is never read as the context of what it holds: the TV's
        // text is spoken once, as its phrase (Announcer.h).
        return QAccessible::Client;
    case CaptionPanel::AccessibleKind::Panel:
        break;
    }
    return QAccessible::Pane;
}

// A widget whose spoken phrase (Announcer.h) is its last child.
class HolderAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Widget children come first and the phrase last: with three widget children, indexes 0 to 2
    // are theirs and 3 is the phrase, for a count of 4. childCount, child and indexOfChild have to
    // agree on this, or a reader walking the tree loses the phrase.
    int childCount() const override { return widgetChildCount() + (PhraseIn(*widget()) ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        if (index == widgetChildCount())
            return PhraseIn(*widget());
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The null test comes first because PhraseIn is null too when there is no phrase; a null
        // child would then match it and get an index.
        if (child && child == PhraseIn(*widget()))
            return widgetChildCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // Names the base class, since a plain childCount() would reach the override above and recurse
    // without end.
    int widgetChildCount() const { return QAccessibleWidget::childCount(); }
};

// Behind another panel, or inside one that is: a reader skips it as the eye does.
bool HiddenFromReaders(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (const auto *panel = qobject_cast<const CaptionPanel *>(widget); panel && panel->hiddenFromReaders())
            return true;
    return false;
}

class PanelAccessible final : public HolderAccessible {
public:
    explicit PanelAccessible(CaptionPanel *panel) : HolderAccessible(panel, RoleOf(panel->accessibleKind())) {}

    CaptionPanel *panel() const { return static_cast<CaptionPanel *>(object()); }

    QAccessible::Role role() const override { return RoleOf(panel()->accessibleKind()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return panel()->accessibleName();
        case QAccessible::Description:
            return panel()->accessibleDescription();
        case QAccessible::Value:
            return panel()->accessibleKind() == CaptionPanel::AccessibleKind::Display ? panel()->caption() : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Returns before the button part below, which could otherwise set focused again from the
        // focus ring.
        if (HiddenFromReaders(panel())) {
            s.invisible = true;
            s.focused = false;
            return s;
        }
        if (panel()->accessibleKind() == CaptionPanel::AccessibleKind::Button) {
            s.focusable = true;
            // A button counts as focused when focusRing() is true, even if the panel does not hold
            // Qt's keyboard focus.
            s.focused = panel()->focusRing() || panel()->hasFocus();
            s.disabled = panel()->unavailable();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        if (panel()->accessibleKind() != CaptionPanel::AccessibleKind::Button || panel()->unavailable())
            return {};
        return {pressAction()};
    }

    void doAction(const QString &actionName) override
    {
        // Asking actionNames() again keeps both methods under one rule: a press sent to an
        // unavailable button, or to a panel of another kind, does nothing.
        if (actionName == pressAction() && actionNames().contains(actionName))
            panel()->press();
    }
};

// A window's announcer: nothing but its newest phrase.
class AnnouncerAccessible final : public HolderAccessible {
public:
    explicit AnnouncerAccessible(Announcer *announcer) : HolderAccessible(announcer, QAccessible::Client) {}
};

// A drop-down choice (the number of teams, the editor's rounds and
// categories) with its current value as its text, which the reader says
// with the choice; a new value chosen from the keyboard is spoken at once.
class ChoiceAccessible final : public HolderAccessible, public QAccessibleTextInterface {
public:
    explicit ChoiceAccessible(QComboBox *choice) : HolderAccessible(choice, QAccessible::ComboBox)
    {
        // The lambda holds the widget and not this adapter, and the widget is also the
        // connection's context, so the connection does not depend on the adapter's lifetime and
        // ends with the widget. The focus test keeps values silent that change while the user is
        // elsewhere.
        QObject::connect(choice, &QComboBox::currentIndexChanged, choice, [choice] {
            // A value picked from the open list is read from the list itself.
            if (choice->hasFocus() && !choice->view()->isVisible())
                SpeakIn(*choice, choice->currentText());
        });
    }

    QComboBox *choice() const { return static_cast<QComboBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Qt finds the text interface through this call; without this branch a reader would not
        // reach the text methods below.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return HolderAccessible::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return choice()->currentText();
        return HolderAccessible::text(t);
    }

    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction())
            choice()->showPopup();
    }

    // ---- The current value as read-only text
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: for "Round 2", offsets 0 and 5 give the 5 characters
        // "Round".
        return choice()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(choice()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// An option of a group (a help topic, an editor's round): a radio button,
// selected while chosen or while its content is the one shown.
class OptionAccessible final : public QAccessibleWidget {
public:
    explicit OptionAccessible(QPushButton *option) : QAccessibleWidget(option, QAccessible::RadioButton) {}

    QPushButton *option() const { return static_cast<QPushButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && option()->accessibleName().isEmpty())
            return option()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = OptionSelected(*option());
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && option()->isEnabled())
            option()->click();
    }
};

constexpr char kCaptionedValue[] = "pryxCaptionedValue";

// The text a label shows, as read: without the mnemonic marks of a buddy.
QString ShownText(const QLabel &label)
{
    // A doubled & stands for a real one, so it is parked as the character U+0001 while single
    // marks are removed, and then put back: "Q&&A &Reply" ends as "Q&A Reply". Removing the marks
    // first would lose both characters of the pair. simplified() turns line breaks and runs of
    // spaces into single spaces.
    QString text = label.text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\u0001")).remove(QLatin1Char('&'));
    return text.replace(QChar(1), QLatin1Char('&')).simplified();
}

class CaptionedValueAccessible final : public QAccessibleWidget {
public:
    explicit CaptionedValueAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QLabel *label() const { return static_cast<QLabel *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        const QString shown = ShownText(*label());
        switch (t) {
        case QAccessible::Name: {
            // A caption that already contains the text stands alone, so nothing is said twice:
            // caption "Team 1" with text "1" gives "Team 1", while text "300" gives "Team 1: 300".
            const QString caption = label()->accessibleName();
            if (shown.isEmpty() || caption.contains(shown))
                return caption;
            if (caption.isEmpty())
                return shown;
            return caption + QStringLiteral(": ") + shown;
        }
        case QAccessible::Value:
            return shown;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// The program's windows are frames: the screen reader names them when they
// come up.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// A top-level widget counts only if its object name starts with frm; other top-level widgets get
// no window adapter.
bool IsProgramWindow(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->isWindow() && object->objectName().startsWith(QLatin1String("frm"));
}

// The window test, the most general one, comes last, so that a window which is also a panel gets
// the panel's adapter. A line edit inside a combo box or spin box is passed over, and so is an
// editable combo box. A field without a parent is accepted, since casting a null parent gives
// null.
QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (auto *panel = qobject_cast<CaptionPanel *>(object))
        return new PanelAccessible(panel);
    if (auto *option = qobject_cast<QPushButton *>(object); option && IsOptionButton(*option))
        return new OptionAccessible(option);
    // Fields and choices are often made without a parent and placed later:
    // their window says nothing yet.
    if (auto *field = qobject_cast<QLineEdit *>(object); field && !qobject_cast<QComboBox *>(field->parentWidget()) &&
                                                         !qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
        return NewFieldAccessible(field);
    if (auto *label = qobject_cast<QLabel *>(object); label && label->property(kCaptionedValue).toBool())
        return new CaptionedValueAccessible(label);
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new AnnouncerAccessible(announcer);
    if (auto *choice = qobject_cast<QComboBox *>(object); choice && !choice->isEditable())
        return new ChoiceAccessible(choice);
    if (IsProgramWindow(object))
        return new WindowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void MarkCaptionedValue(QLabel &label)
{
    // A dynamic property carries the mark, so a plain QLabel needs no subclass; on an unmarked
    // label the property is invalid and reads as false.
    label.setProperty(kCaptionedValue, true);
}

void InstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&Factory);
}

} // namespace pryx
