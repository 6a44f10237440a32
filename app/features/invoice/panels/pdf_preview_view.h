#pragma once

#include "core/app_export.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace torv {

class Spinner;
class ThemedLabel;

// Shows a PDF's pages in a scrolling column, with a spinner while a render runs. The bytes are
// produced and rasterised on a worker thread so the UI never waits; when a newer render starts
// before an older one finishes, the older result is dropped, and a result that arrives after
// the view is gone changes nothing.
class TORV_APP_EXPORT PdfPreviewView : public QWidget {
    Q_OBJECT
public:
    using Generate = std::function<QByteArray()>;
    explicit PdfPreviewView(QWidget* parent = nullptr);
    ~PdfPreviewView() override;

    // Starts a render of what `generate` returns (called on the worker thread; it must own its
    // inputs).
    void render(Generate generate);

    bool isLoading() const { return m_loading; }
    // Every page of the newest render is on screen (a long document shows its first page first).
    bool isComplete() const { return !m_loading && m_wholeShown; }
    int rendersStarted() const { return m_started; }
    int rendersShown() const { return m_shown; }
    const QList<QImage>& pages() const { return m_pages; }
    const QByteArray& bytes() const { return m_bytes; }
    bool hasError() const;

Q_SIGNALS:
    // A render reached the screen (pages or the error text).
    void rendered();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void start(Generate generate);
    int targetWidth() const;
    // `whole`: every page; otherwise the first page, with the rest to follow.
    void present(int generation, QByteArray bytes, QList<QImage> pages, bool whole);
    void layoutPages();

    QScrollArea* m_scroll;
    QWidget* m_column;
    Spinner* m_spinner;
    ThemedLabel* m_error;
    // Shared with the worker: the newest generation, so a queued stale render can skip.
    std::shared_ptr<std::atomic<int>> m_latest;
    int m_started = 0;
    int m_shown = 0;
    int m_rasterWidth = 0; // the pixel width the pages on screen were rasterised at
    bool m_loading = false;
    bool m_wholeShown = false;
    QByteArray m_bytes;
    QList<QImage> m_pages;
};

} // namespace torv
