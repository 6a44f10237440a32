/*
 * Stores the wanted role as a dynamic property on the widget, and a factory registered with Qt
 * reads it back when an accessibility interface is requested. The property therefore has to be set
 * before that first request, since Qt keeps the interface it gets.
 */
#include "ui/common/accessible_role.h"

#include "ui/common/tap_surface.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace torv {
namespace {

const char* const kRoleProperty = "torvAccessibleRole";

class RoleAccessible final : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Put first so that assistive tools offer the press ahead of the actions Qt lists itself.
        if (tapSurface())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        // A disabled surface is not tapped; that request goes on to the base class like other
        // names.
        if (name == pressAction() && tapSurface() && widget()->isEnabled()) {
            tapSurface()->tap();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    TapSurface* tapSurface() const
    {
        // Both conditions count: a TapSurface with another role, or a Button that is no
        // TapSurface, gets no press action.
        return role() == QAccessible::Button ? dynamic_cast<TapSurface*>(widget()) : nullptr;
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    // Null tells Qt to try its other factories, so widgets without the property keep their usual
    // interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    // Installed on first use: interfaces are made on demand, after this has run.
    static const bool installed = [] {
        // The static initialiser runs once, so further calls do not register the factory again.
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
}

} // namespace torv
