#include "platform/PanelAccessibility.h"

#include "platform/CaptionPanel.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace pryx {

namespace {

QAccessible::Role RoleOf(CaptionPanel::AccessibleKind kind)
{
    switch (kind) {
    case CaptionPanel::AccessibleKind::Button:
        return QAccessible::Button;
    case CaptionPanel::AccessibleKind::Display:
        return QAccessible::StaticText;
    case CaptionPanel::AccessibleKind::Panel:
        break;
    }
    return QAccessible::Pane;
}

class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(CaptionPanel *panel) : QAccessibleWidget(panel, RoleOf(panel->accessibleKind())) {}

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
        if (panel()->accessibleKind() == CaptionPanel::AccessibleKind::Button) {
            s.focusable = true;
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
        if (actionName == pressAction() && actionNames().contains(actionName))
            panel()->press();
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

bool IsProgramWindow(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->isWindow() && object->objectName().startsWith(QLatin1String("frm"));
}

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (auto *panel = qobject_cast<CaptionPanel *>(object))
        return new PanelAccessible(panel);
    if (IsProgramWindow(object))
        return new WindowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&Factory);
}

} // namespace pryx
