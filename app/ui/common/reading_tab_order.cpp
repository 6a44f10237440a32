/*
 * Walks a widget tree depth first and links the focusable widgets it meets into one Tab chain. The
 * widget and layout collectors call each other and append to one shared list, whose order becomes
 * the Tab order.
 */
#include "ui/common/reading_tab_order.h"

#include <QLayout>
#include <QWidget>

namespace torv {
namespace {

void collectWidget(QWidget* widget, QList<QWidget*>& out);

void collectLayout(QLayout* layout, QList<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            collectWidget(w, out);
        else if (QLayout* inner = item->layout())
            collectLayout(inner, out);
    }
}

void collectWidget(QWidget* widget, QList<QWidget*>& out)
{
    // A focusable widget is one stop; its insides (a combo's list, an editor's viewport) are
    // its own business.
    if (!widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus)) {
        out.append(widget);
        return;
    }
    // A widget with a layout is followed through that layout alone, so a child outside it gets no
    // place in the chain.
    if (QLayout* layout = widget->layout()) {
        collectLayout(layout, out);
        return;
    }
    // Without a layout the order of the child list decides; child windows are left out.
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            collectWidget(w, out);
    }
}

} // namespace

void setReadingTabOrder(QWidget* root)
{
    QList<QWidget*> chain;
    collectWidget(root, chain);
    // Pairs are linked front to back, a to b and then b to c, because each call builds on the one
    // before. Fewer than two stops change nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace torv
