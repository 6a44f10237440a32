#include "features/invoice/panels/pdf_preview_view.h"

#include "core/theme/theme_runtime.h"
#include "core/threads/thread_handoff.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "ui/common/accessible_role.h"
#include "ui/common/spinner.h"
#include "ui/common/themed_label.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace torv {
namespace {

constexpr int kPadding = 16;
constexpr int kPageGap = 12;

// One pool thread for every preview: renders run one after another, and a render whose
// generation is already stale when its turn comes is skipped.
QThreadPool& renderPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("pdfPreviewRender"));
        return p;
    }();
    return *pool;
}

// A page image scaled to the widget, on white with a hairline edge.
class PageImage final : public QWidget {
public:
    explicit PageImage(QImage image)
        : m_image(std::move(image))
    {
        setAccessibleRole(this, QAccessible::Graphic);
        setObjectName(QStringLiteral("previewPage"));
        setAccessibleName(QStringLiteral("Invoice page"));
    }
    double aspect() const
    {
        return m_image.isNull() ? 1.414 : double(m_image.height()) / m_image.width();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(rect(), Qt::white);
        p.drawImage(QRectF(rect()), m_image);
        p.setPen(currentTheme().color(ColorRole::Outline));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QImage m_image;
};

} // namespace

PdfPreviewView::PdfPreviewView(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_spinner(new Spinner(SpinnerStyle{28, 2.5}, this))
    , m_error(new ThemedLabel(QString(), TextStyle::BodyMedium))
    , m_latest(std::make_shared<std::atomic<int>>(0))
{
    setObjectName(QStringLiteral("pdfPreview"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_column);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_error->setObjectName(QStringLiteral("previewError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    layout->addWidget(m_error);
    m_spinner->hide();
}

PdfPreviewView::~PdfPreviewView()
{
    // A render still queued for this view has nothing left to do.
    m_latest->store(-1);
}

bool PdfPreviewView::hasError() const { return !m_error->isHidden(); }

int PdfPreviewView::targetWidth() const
{
    return std::clamp(int((width() - 2 * kPadding) * devicePixelRatioF()), 480, 1600);
}

void PdfPreviewView::render(Generate generate)
{
    ++m_started;
    start(std::move(generate));
}

void PdfPreviewView::start(Generate generate)
{
    const int generation = m_latest->load() + 1;
    m_latest->store(generation);
    m_loading = true;
    m_spinner->show();
    m_spinner->raise();
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    const int targetPx = targetWidth();
    m_rasterWidth = targetPx;
    QPointer<PdfPreviewView> self(this);
    std::shared_ptr<std::atomic<int>> latest = m_latest;
    runOnPool(renderPool(), [self, latest, generation, targetPx, generate = std::move(generate)] {
        if (latest->load() != generation)
            return; // superseded before it started
        QByteArray bytes;
        try {
            bytes = generate();
        } catch (...) {
            bytes.clear();
        }
        const auto target = pdf::PdfRasterizer::Target::width(targetPx);
        // The first page reaches the screen first; a longer document follows whole.
        QList<QImage> pages;
        const QImage first = pdf::PdfRasterizer::renderPage(bytes, 0, target);
        if (!first.isNull())
            pages.append(first);
        const int count = pages.isEmpty() ? 0 : pdf::PdfRasterizer::pageCount(bytes);
        const auto deliver = [self](int gen, QByteArray pdfBytes, QList<QImage> images,
                                    bool whole) {
            // Back on the UI thread; `self` is only looked at there.
            runOnMainThread([self, gen, pdfBytes = std::move(pdfBytes), images = std::move(images),
                             whole]() mutable {
                if (self)
                    self->present(gen, std::move(pdfBytes), std::move(images), whole);
            });
        };
        deliver(generation, bytes, pages, count <= 1);
        // Page by page, so that a newer render never waits behind the rest of an old one.
        for (int page = 1; page < count; ++page) {
            if (latest->load() != generation)
                return;
            pages.append(pdf::PdfRasterizer::renderPage(bytes, page, target));
        }
        if (count > 1)
            deliver(generation, bytes, pages, true);
    });
}

void PdfPreviewView::present(int generation, QByteArray bytes, QList<QImage> pages, bool whole)
{
    if (generation != m_latest->load())
        return; // an older render finishing late
    // The rest of a long document arrives after its first page: same render, not a new one.
    if (m_loading)
        ++m_shown;
    m_loading = false;
    m_wholeShown = whole;
    m_spinner->hide();
    m_bytes = std::move(bytes);
    m_pages = std::move(pages);
    qDeleteAll(m_column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    if (m_pages.isEmpty()) {
        m_error->setPlainText(QStringLiteral("The preview couldn't be built. It will try again "
                                             "after your next change."));
        m_error->show();
        m_scroll->hide();
    } else {
        m_error->hide();
        m_scroll->show();
        for (const QImage& page : std::as_const(m_pages))
            (new PageImage(page))->setParent(m_column);
        layoutPages();
        for (QWidget* page :
             m_column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            page->show();
    }
    Q_EMIT rendered();
}

void PdfPreviewView::layoutPages()
{
    const int viewport = m_scroll->viewport()->width();
    const int w = std::max(1, viewport - 2 * kPadding);
    int y = kPadding;
    for (QWidget* child : m_column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* page = static_cast<PageImage*>(child);
        const int h = int(w * page->aspect());
        page->setGeometry(kPadding, y, w, h);
        y += h + kPageGap;
    }
    m_column->resize(viewport, y - kPageGap + kPadding);
}

void PdfPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
    // Much wider than the pages were rasterised for: rasterise the same bytes again, sharper.
    if (!m_loading && !m_bytes.isEmpty() && targetWidth() > m_rasterWidth * 5 / 4)
        start([bytes = m_bytes] { return bytes; });
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

} // namespace torv
