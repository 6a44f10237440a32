/*
 * Builds a PDF and turns it into page images on a pool thread, then shows them in a scrolling
 * column. render() numbers the request and starts the work; the result is posted back to the UI
 * thread, where show() drops it if a newer request exists, or else swaps the pages in and calls
 * relayout(). The canvas keeps no pages of its own: it reads m_pages through a pointer, so that
 * list is touched on the UI thread alone.
 */
#include "features/invoice/dialogs/pdf_pages_preview.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "ui/common/spinner.h"
#include "ui/common/themed_label.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace torv {
namespace {

constexpr int kGap = 12;
// Pages are rasterised wider than shown so they stay sharp on a high-density screen.
constexpr int kRasterWidth = 1100;

// Paints the pages scaled to its width, `kGap` apart.
class PagesCanvas : public QWidget {
public:
    explicit PagesCanvas(const QList<QImage>* pages, QWidget* parent)
        : QWidget(parent)
        , m_pages(pages)
    {
    }
    // Has to add up heights exactly as paintEvent() does, or the last page is cut off or followed
    // by a blank strip. At a width of 624 a page is 600 wide, so one image of 1100 by 1650 takes
    // 900 and the total is 12 + 900 + 12 = 924.
    int heightFor(int width) const
    {
        int height = kGap;
        const int pageWidth = width - 2 * kGap;
        for (const QImage& page : *m_pages)
            height += qRound(pageWidth * qreal(page.height()) / qMax(1, page.width())) + kGap;
        return height;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const int pageWidth = width() - 2 * kGap;
        int y = kGap;
        QColor shadow = Qt::black;
        shadow.setAlphaF(0.18);
        for (const QImage& page : *m_pages) {
            // qMax() keeps an image of zero width from dividing by zero.
            const int h = qRound(pageWidth * qreal(page.height()) / qMax(1, page.width()));
            const QRect target(kGap, y, pageWidth, h);
            // The shadow goes first, two pixels lower, so just its bottom edge shows below the
            // page.
            painter.fillRect(target.translated(0, 2), shadow);
            painter.drawImage(target, page);
            y += h + kGap;
        }
    }

private:
    const QList<QImage>* m_pages;
};

} // namespace

PdfPagesPreview::PdfPagesPreview(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("pdfPreview"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas height depends on its width, so relayout() sizes it instead of the scroll area.
    setWidgetResizable(false);
    m_canvas = new PagesCanvas(&m_pages, nullptr);
    setWidget(m_canvas);

    // A child of the viewport rather than the canvas, so the message stays in place when the pages
    // scroll; the spinner likewise.
    m_error = new QWidget(viewport());
    auto* errorColumn = new QVBoxLayout(m_error);
    errorColumn->addStretch(1);
    auto* errorText = new ThemedLabel(tr("Could not build the preview."), TextStyle::TitleSmall);
    errorText->setObjectName(QStringLiteral("previewError"));
    errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorText);
    auto* hint = new ThemedLabel(tr("Check the paper size and margins."), makeFont(12, 400),
                                 ColorRole::Muted);
    hint->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(hint);
    errorColumn->addStretch(1);
    m_error->hide();

    m_spinner = new Spinner(SpinnerStyle{.size = 22}, viewport());
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void PdfPagesPreview::render(std::function<QByteArray()> build)
{
    const quint64 request = ++m_latest;
    // Pages already on show stay, without a spinner, until the new result replaces them, so
    // repeated renders do not flicker.
    if (m_pages.isEmpty()) {
        m_state = State::Rendering;
        m_spinner->show();
    }
    QPointer<PdfPagesPreview> self(this);
    QThreadPool::globalInstance()->start([self, request, build = std::move(build)] {
        const QByteArray bytes = build();
        QList<QImage> pages;
        if (!bytes.isEmpty())
            pages = pdf::PdfRasterizer::renderAll(bytes,
                                                  pdf::PdfRasterizer::Target::width(kRasterWidth));
        // Posted to the application object because the preview may be deleted while the worker
        // runs. The pointer is tested inside the posted call, on the UI thread where widgets are
        // deleted, so it cannot go stale between the test and the use.
        QMetaObject::invokeMethod(
            qApp,
            [self, request, pages = std::move(pages)]() mutable {
                if (self)
                    self->show(request, std::move(pages));
            },
            Qt::QueuedConnection);
    });
}

void PdfPagesPreview::show(quint64 request, QList<QImage> pages)
{
    // If request 4 finishes after request 5 was made, m_latest is 5 and the result of 4 is dropped
    // without emitting rendered().
    if (request != m_latest)
        return; // a newer render is on its way
    m_pages = std::move(pages);
    m_state = m_pages.isEmpty() ? State::Error : State::Pages;
    m_spinner->hide();
    m_error->setVisible(m_state == State::Error);
    // Needs the new pages in place, as the canvas height is computed from them. The update after
    // it covers pages that lead to the same size, where a resize alone would not repaint.
    relayout();
    m_canvas->update();
    Q_EMIT rendered();
}

void PdfPagesPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void PdfPagesPreview::relayout()
{
    const int width = viewport()->width();
    // The member is a plain QWidget because PagesCanvas is known only in this source file.
    m_canvas->resize(width, static_cast<PagesCanvas*>(m_canvas)->heightFor(width));
    m_error->setGeometry(viewport()->rect());
    const QSize spin(28, 28);
    m_spinner->setGeometry(
        QRect(viewport()->rect().center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
}

} // namespace torv
