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
    window.resize(outerSize - frame);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window.move(area.left() + (area.width() - outerSize.width()) / 2,
                area.top() + (area.height() - outerSize.height()) / 2);
}

void PlaceOnScreenWithItsFrame(QWidget &window, const QSize &outerSize)
{
    PlaceOnScreen(window, outerSize);
    if (!FrameKnown(window))
        new FrameWatcher(window, outerSize);
}

} // namespace pryx
