/*
 * Keeps the pages in a stacked layout where index 0 is the first page and the last index is the
 * top. Taking a page out of the layout does not delete it, so each removal also schedules the
 * deletion. pagesChanged() goes out after the stack has settled, so listeners can read depth() and
 * currentPage().
 */
#include "ui/navigation/navigator.h"

#include <QStackedLayout>

namespace torv {
namespace {

constexpr const char* kBackTextProperty = "torvBackText";

} // namespace

Navigator::Navigator(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("rootNavigator"));
    m_stack->setContentsMargins(0, 0, 0, 0);
}

void Navigator::setFirstPage(QWidget* page)
{
    if (QWidget* old = m_stack->count() > 0 ? m_stack->widget(0) : nullptr) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->insertWidget(0, page);
    // With pages above it, a new first page slips in unseen and the top one stays current.
    if (m_stack->count() == 1)
        m_stack->setCurrentIndex(0);
    Q_EMIT pagesChanged();
}

void Navigator::push(QWidget* page)
{
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    page->setFocus();
    Q_EMIT pagesChanged();
}

bool Navigator::pop()
{
    if (m_stack->count() <= 1)
        return false;
    QWidget* top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    // Later: the page may be the one whose slot asked to close it.
    top->hide();
    top->deleteLater();
    // The count has already dropped: popping the third page leaves 2, so index 1 is shown.
    m_stack->setCurrentIndex(m_stack->count() - 1);
    Q_EMIT pagesChanged();
    return true;
}

void Navigator::popToFirst()
{
    // Listeners hear pagesChanged() once per page removed, so three times from a depth of 4.
    while (pop()) {
    }
}

int Navigator::depth() const { return m_stack->count(); }

QWidget* Navigator::currentPage() const { return m_stack->currentWidget(); }

QWidget* Navigator::page(int index) const { return m_stack->widget(index); }

void Navigator::setBackText(QWidget* page, const QString& text)
{
    page->setProperty(kBackTextProperty, text);
}

QString Navigator::backText(const QWidget* page)
{
    return page ? page->property(kBackTextProperty).toString() : QString();
}

} // namespace torv
