// Invoice Studio timings, on the offscreen platform, with the real controllers:
//   edit → preview:  from the end of the 250 ms pause (the render starting) to the new page
//                    painted, for a 10-line and a 200-line Modern invoice on A4;
//   typing:          how late keystrokes into the customer name are handled while 200-line
//                    renders run one after another;
//   open:            from creating the studio page to its first frame with the preview.
// Prints median, p90 and max of each in milliseconds.
#include "../common/bench_studio.h"
#include "../common/bench_support.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/live_preview_panel.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/pdf/invoice_fonts.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace torv;

namespace {

using bench::Studio;

class NoChoosers final : public StudioChoosers {
public:
    std::optional<PrintRequest> choosePrinter(QWidget*, const PdfPageFormat&,
                                              const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseSavePath(QWidget*, const QString&) override
    {
        return std::nullopt;
    }
};

using bench::report;
using bench::waitFor;

// From the render starting to the new page painted, as the panel does after its pause.
QList<double> editToPaint(int lines, int runs)
{
    Studio studio;
    studio.fill(lines);
    PdfPreviewView view;
    view.resize(560, 800);
    view.show();
    waitFor([&] { return view.isVisible(); });
    QList<double> samples;
    for (int run = 0; run < runs + 2; ++run) {
        studio.draft.setCustomerName(QStringLiteral("Maren Okafor %1").arg(run));
        const Invoice invoice = studio.draft.invoice();
        const InvoiceSettings settings = studio.settings.settings();
        const int shown = view.rendersShown();
        QElapsedTimer clock;
        clock.start();
        view.render([invoice, settings] {
            return InvoicePdfBuilder::build(settings.templateConfig, invoice, settings.shop);
        });
        waitFor([&] { return view.rendersShown() > shown; });
        view.repaint();
        if (run >= 2) // the first two warm caches up
            samples.append(clock.nsecsElapsed() / 1e6);
    }
    return samples;
}

// Keys posted every 16 ms into the customer name while renders of a 200-line invoice run.
QList<double> typingDuringRenders(int keys)
{
    Studio studio;
    studio.fill(200);
    InvoiceLivePreviewPanel panel({studio.draft, studio.settings});
    InvoiceTextField field(QStringLiteral("Name"),
                           [&studio](const QString& text) { studio.draft.setCustomerName(text); });
    panel.resize(560, 800);
    panel.show();
    field.show();
    QList<double> lateness;
    QElapsedTimer clock;
    clock.start();
    qint64 postedAt = 0;
    struct Filter : QObject {
        std::function<void()> onKey;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                onKey();
            return false;
        }
    } filter;
    filter.onKey = [&] { lateness.append((clock.nsecsElapsed() - postedAt) / 1e6); };
    field.lineEdit()->installEventFilter(&filter);
    // Renders keep running: the pause is forced through by starting renders directly too.
    QTimer renders;
    renders.setInterval(40);
    QObject::connect(&renders, &QTimer::timeout, &panel, [&] {
        if (!panel.view()->isLoading()) {
            const Invoice invoice = studio.draft.invoice();
            const InvoiceSettings settings = studio.settings.settings();
            panel.view()->render([invoice, settings] {
                return InvoicePdfBuilder::build(settings.templateConfig, invoice, settings.shop);
            });
        }
    });
    renders.start();
    for (int i = 0; i < keys; ++i) {
        waitFor([] { return false; }, 16);
        postedAt = clock.nsecsElapsed();
        QCoreApplication::postEvent(
            field.lineEdit(),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QCoreApplication::postEvent(
            field.lineEdit(),
            new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        waitFor([&] { return lateness.size() > i; }, 1000);
    }
    return lateness;
}

// Where the time goes: building the PDF and rasterising its first page, on one thread.
QList<double> stage(int lines, int runs, bool rasterise)
{
    Studio studio;
    studio.fill(lines);
    const InvoiceSettings settings = studio.settings.settings();
    const QByteArray pdf =
        InvoicePdfBuilder::build(settings.templateConfig, studio.draft.invoice(), settings.shop);
    QList<double> samples;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (rasterise)
            pdf::PdfRasterizer::renderPage(pdf, 0, pdf::PdfRasterizer::Target::width(528));
        else
            InvoicePdfBuilder::build(settings.templateConfig, studio.draft.invoice(),
                                     settings.shop);
        samples.append(clock.nsecsElapsed() / 1e6);
    }
    return samples;
}

QList<double> openStudio(int runs)
{
    QList<double> samples;
    NoChoosers choosers;
    for (int run = 0; run < runs + 1; ++run) {
        Studio studio;
        studio.fill(10);
        QElapsedTimer clock;
        clock.start();
        InvoiceStudioScreen screen(
            StudioEnvironment{{studio.draft, studio.settings}, choosers, {}});
        screen.resize(1280, 800);
        screen.show();
        waitFor([&] { return screen.preview()->view()->rendersShown() > 0; });
        screen.repaint();
        if (run >= 1)
            samples.append(clock.nsecsElapsed() / 1e6);
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 30;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = std::max(3, args.at(i + 1).toInt());
    loadAppFonts();
    motion::setEnabled(false);
    ThemeRuntime::instance().apply(TorvTheme::dark());
    InvoiceFonts::ensureLoaded();
    report(QStringLiteral("edit -> page painted, 10 lines"), editToPaint(10, runs), 25);
    report(QStringLiteral("edit -> page painted, 200 lines"), editToPaint(200, runs), 60);
    report(QStringLiteral("  of which: build, 10 lines"), stage(10, runs, false), 0);
    report(QStringLiteral("  of which: build, 200 lines"), stage(200, runs, false), 0);
    report(QStringLiteral("  of which: first page raster"), stage(10, runs, true), 0);
    report(QStringLiteral("keystroke lateness during renders"), typingDuringRenders(runs * 4), 16);
    report(QStringLiteral("open studio -> preview painted"), openStudio(std::max(3, runs / 3)),
           150);
    return 0;
}
