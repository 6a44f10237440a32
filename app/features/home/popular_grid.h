#pragma once

#include "core/app_export.h"

#include <QList>
#include <QWidget>

class QGridLayout;

namespace torv {

struct PopularCategory;
class PopularCard;

// "Popular on the bench": one card per category, in table order, in 3, 2 or 1 columns by
// the width the grid has. A click asks to search for the card's term.
class TORV_APP_EXPORT PopularGrid : public QWidget {
    Q_OBJECT
public:
    explicit PopularGrid(QWidget* parent = nullptr);
    int columns() const { return m_columns; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void searchRequested(const QString& term);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    QGridLayout* m_grid;
    QList<PopularCard*> m_cards;
    int m_columns = 0;
};

} // namespace torv
