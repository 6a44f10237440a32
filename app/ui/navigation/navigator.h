#pragma once

#include "core/app_export.h"

#include <QWidget>

class QStackedLayout;

namespace torv {

// The stack of pages under the title bar. The first page stays; pushed pages cover it and
// are deleted when popped.
class TORV_APP_EXPORT Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    // Sets (or replaces) the page at the bottom of the stack; takes ownership.
    void setFirstPage(QWidget* page);
    // Shows `page` above the current one; takes ownership.
    void push(QWidget* page);
    // Removes and deletes the top page unless it is the first. Returns whether one went.
    bool pop();
    // Removes every page above the first.
    void popToFirst();

    int depth() const;
    QWidget* currentPage() const;
    QWidget* page(int index) const;

    // What the way back to `page` is called on a page pushed over it ("Back to repair
    // jobs"); empty when the page gives no name.
    static void setBackText(QWidget* page, const QString& text);
    static QString backText(const QWidget* page);

Q_SIGNALS:
    void pagesChanged();

private:
    QStackedLayout* m_stack;
};

} // namespace torv
