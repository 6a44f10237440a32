#pragma once

#include "core/app_export.h"

#include <QImage>
#include <QList>
#include <QScrollArea>

#include <functional>

namespace torv {

class Spinner;

// The pages of a PDF, one below the other on a grey canvas, built and rasterised off the UI
// thread. Only the newest request is shown; older results that arrive late are dropped.
class TORV_APP_EXPORT PdfPagesPreview : public QScrollArea {
    Q_OBJECT
public:
    enum class State { Rendering, Pages, Error };

    explicit PdfPagesPreview(QWidget* parent = nullptr);

    // Runs `build` on a worker thread and shows its pages; empty bytes or an unreadable PDF
    // show the error display. `build` must own everything it reads.
    void render(std::function<QByteArray()> build);

    State state() const { return m_state; }
    QList<QImage> pages() const { return m_pages; }

Q_SIGNALS:
    // A render request has been shown (pages or error).
    void rendered();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show(quint64 request, QList<QImage> pages);
    void relayout();

    QWidget* m_canvas;
    QWidget* m_error;
    Spinner* m_spinner;
    QList<QImage> m_pages;
    State m_state = State::Rendering;
    quint64 m_latest = 0;
};

} // namespace torv
