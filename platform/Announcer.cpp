/*
 * Turns a phrase into a short-lived accessible object inside a widget and gives it the accessible
 * focus. SpeakIn drops the holder's old phrase, registers a new object and passes it to
 * GiveAccessibleFocus, which tells the listener first and then Qt. The table in Phrases() links a
 * holder to its phrase by id and must lose the entry no later than the holder dies. List views
 * take another path: an event filter waits for keyboard focus and then passes on the current cell.
 */
#include "platform/Announcer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWindow>

namespace pryx {

namespace {

// One phrase: a child of its holder without a widget of its own. A filler
// to the reader, so that it says the words and no role after them.
class PhraseAccessible final : public QAccessibleInterface {
public:
    // The holder is kept as a QPointer, so once the widget is gone the phrase reports itself
    // invalid and the queries below return empty results.
    PhraseAccessible(QWidget &holder, QString text) : holder_(&holder), text_(std::move(text)) {}

    bool isValid() const override { return !holder_.isNull(); }
    // With no QObject behind it, the phrase cannot be looked up through one; it has to be
    // registered by hand and deleted by its id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return holder_ ? holder_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return holder_ ? QAccessible::queryAccessibleInterface(holder_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!holder_)
            return {};
        return QRect(holder_->mapToGlobal(QPoint(0, 0)), holder_->size());
    }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = true;
        s.readOnly = true;
        s.invisible = !holder_ || !holder_->isVisible();
        return s;
    }

private:
    QPointer<QWidget> holder_;
    QString text_;
};

// Created on first use, so it is ready whatever the order in which other statics are set up.
FocusListener &Listener()
{
    static FocusListener listener;
    return listener;
}

// The phrase of each holder, by the id Qt keeps it under.
QHash<const QWidget *, QAccessible::Id> &Phrases()
{
    static QHash<const QWidget *, QAccessible::Id> phrases;
    return phrases;
}

} // namespace

void GiveAccessibleFocus(QAccessibleInterface *target)
{
    if (!target)
        return;
    if (Listener())
        Listener()(target);
    QAccessibleEvent event(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void SetFocusListener(FocusListener listener)
{
    Listener() = std::move(listener);
}

void DropPhrase(QWidget &holder)
{
    const auto found = Phrases().constFind(&holder);
    if (found == Phrases().constEnd())
        return;
    // The id is copied first because erasing invalidates the iterator. The entry goes before the
    // object does, so PhraseIn cannot find a deleted phrase.
    const QAccessible::Id id = *found;
    Phrases().erase(found);
    QAccessible::deleteAccessibleInterface(id);
}

void SpeakIn(QWidget &holder, const QString &phrase)
{
    DropPhrase(holder);
    if (phrase.isEmpty())
        return;
    // Remembers which holders are already connected, so repeated phrases do not pile up handlers
    // on one widget.
    static QSet<const QWidget *> watched;
    if (!watched.contains(&holder)) {
        // The holder's phrase goes with it.
        watched.insert(&holder);
        // By the time this signal arrives the widget part is already destroyed, so the pointer
        // serves only as a key and is not followed. Removing it matters because a later widget may
        // get the same address.
        QObject::connect(&holder, &QObject::destroyed, [key = &holder] {
            watched.remove(key);
            if (const auto id = Phrases().take(key))
                QAccessible::deleteAccessibleInterface(id);
        });
    }
    auto *spoken = new PhraseAccessible(holder, phrase);
    // Registration hands the object to Qt's accessibility cache, which frees it when the id is
    // deleted.
    Phrases().insert(&holder, QAccessible::registerAccessibleInterface(spoken));
    GiveAccessibleFocus(spoken);
}

QAccessibleInterface *PhraseIn(const QWidget &holder)
{
    const QAccessible::Id id = Phrases().value(&holder);
    return id ? QAccessible::accessibleInterface(id) : nullptr;
}

QString PhraseTextIn(const QWidget &holder)
{
    QAccessibleInterface *phrase = PhraseIn(holder);
    return phrase ? phrase->text(QAccessible::Name) : QString();
}

namespace {

class CurrentItemOnFocus final : public QObject {
public:
    // The view is the parent, so the filter dies with it and the stored reference stays valid.
    explicit CurrentItemOnFocus(QAbstractItemView &view) : QObject(&view), view_(view) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        // After the list's own focus event, which says only how many it holds.
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, &CurrentItemOnFocus::focusCurrentItem, Qt::QueuedConnection);
        // The event is only observed; the view still handles it itself.
        return false;
    }

private:
    void focusCurrentItem()
    {
        const QModelIndex current = view_.currentIndex();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view_);
        // The call is queued, so the focus may have moved on by now, and the view may have no
        // current entry.
        if (!view_.hasFocus() || !current.isValid() || !list || !list->tableInterface())
            return;
        GiveAccessibleFocus(list->tableInterface()->cellAt(current.row(), current.column()));
    }

    QAbstractItemView &view_;
};

} // namespace

// Call it once for a view: every call installs another filter, and each would announce the entry.
void SpeakCurrentItemOnFocus(QAbstractItemView &view)
{
    view.installEventFilter(new CurrentItemOnFocus(view));
}

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without size it shows nothing, yet it need not be hidden; hiding it would mark its phrases
    // as invisible.
    resize(0, 0);
}

Announcer::~Announcer()
{
    // Drops the phrase while this is still a whole widget; the handler for the destroyed signal
    // then finds nothing left to delete.
    DropPhrase(*this);
}

} // namespace pryx
