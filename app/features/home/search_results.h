#pragma once

#include "data/models/search_result.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace torv {

class ResultRow;

// The panel under the search field: a spinner while a search is pending, else one row per
// result (verified first, then AI guides) and a strip offering a custom guide; with no
// results, a call-out that offers to build one.
class SearchResults : public QWidget {
    Q_OBJECT
public:
    explicit SearchResults(QWidget* parent = nullptr);

    // Shows the state of the search; `highlight` marks the row Enter would open.
    static inline const QString kSearchFailed = QStringLiteral(
        "Couldn't search the teardown library. Check your connection and try again.");
    void show(const QString& lastQuery, const QList<SearchResult>& results, bool searching,
              bool failed, int highlight);
    void setHighlight(int index);
    int rowCount() const { return int(m_rows.size()); }

Q_SIGNALS:
    void openRequested(const torv::SearchResult& result);
    void generateRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clear();

    QVBoxLayout* m_column;
    QList<ResultRow*> m_rows;
};

} // namespace torv
