#pragma once
// What a screen reader speaks the moment it happens. Orca presents the
// object that takes the accessible focus, but none of the name changes Qt
// reports (they carry no text), and it ignores a focus that stays on the
// same object. So each phrase becomes a fresh object inside a holder widget
// and takes the accessible focus: the TV with what it shows, a choice with
// its new value, an announcer with a score or a refused key.
//
// A holder's accessible interface lists its phrase as its last child
// (PanelAccessibility.cpp); one phrase per holder, the newest.
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QAccessibleInterface;

namespace pryx {

// Moves the accessible focus to `target`: what a screen reader then speaks.
// Every focus the program gives goes through here (a phrase, the ring's
// panel, a list's entry).
void GiveAccessibleFocus(QAccessibleInterface *target);
// Hears each focus given, whether or not a screen reader listens: tests
// stand in for one with it. An empty listener stops listening.
using FocusListener = std::function<void(QAccessibleInterface *target)>;
void SetFocusListener(FocusListener listener);

// Speaks `phrase` as the newest child of `holder`: an empty phrase only
// drops the one before. Nothing shows on screen.
void SpeakIn(QWidget &holder, const QString &phrase);
// The phrase inside `holder`, as its interface (null when there is none).
QAccessibleInterface *PhraseIn(const QWidget &holder);
QString PhraseTextIn(const QWidget &holder);
void DropPhrase(QWidget &holder);

// A list that takes the keyboard names its current entry, not only its
// count of entries: the entry takes the accessible focus right after the list.
void SpeakCurrentItemOnFocus(QAbstractItemView &view);

// A window's voice for what has no place on screen of its own (a score
// entered, a key refused, a round begun): a widget without size.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);
    ~Announcer() override;

    void say(const QString &phrase) { SpeakIn(*this, phrase); }
    QString lastPhrase() const { return PhraseTextIn(*this); }
};

} // namespace pryx
