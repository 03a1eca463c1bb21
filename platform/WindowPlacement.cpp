#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace pryx {

namespace {

bool FrameKnown(const QWidget &window)
{
    return window.frameGeometry().size() != window.geometry().size();
}

// Waits on the window's own events for its frame, places it once, and goes.
class FrameWatcher final : public QObject {
public:
    FrameWatcher(QWidget &window, const QSize &outerSize) : QObject(&window), window_(window), outer_(outerSize)
    {
        window.installEventFilter(this);
        // A window manager that draws no frame never tells: stop waiting.
        QTimer::singleShot(kPatienceMs, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if (watched == &window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
            FrameKnown(window_)) {
            window_.removeEventFilter(this);
            PlaceOnScreen(window_, outer_);
            deleteLater();
        }
        return false;
    }

private:
    static constexpr int kPatienceMs = 3000;
    QWidget &window_;
    QSize outer_;
};

} // namespace

void PlaceOnScreen(QWidget &window, const QSize &outerSize)
{
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(outerSize - frame);
        return;
    }
    // On a small or strongly scaled screen the design size does not fit:
    // the window shrinks to the screen's free area, not below its minimum,
    // and stays on the screen with its title bar in reach.
    const QRect free = screen->availableGeometry();
    const QSize outer = outerSize.boundedTo(free.size()).expandedTo(window.minimumSize() + frame);
    window.resize(outer - frame);
    const QRect whole = screen->geometry();
    QPoint at(whole.left() + (whole.width() - outer.width()) / 2, whole.top() + (whole.height() - outer.height()) / 2);
    at.setX(qMax(free.left(), qMin(at.x(), free.right() + 1 - outer.width())));
    at.setY(qMax(free.top(), qMin(at.y(), free.bottom() + 1 - outer.height())));
    window.move(at);
}

void PlaceOnScreenWithItsFrame(QWidget &window, const QSize &outerSize)
{
    PlaceOnScreen(window, outerSize);
    if (!FrameKnown(window))
        new FrameWatcher(window, outerSize);
}

} // namespace pryx
