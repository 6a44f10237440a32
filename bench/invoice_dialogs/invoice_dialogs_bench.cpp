// Template customizer timings, on the offscreen platform, with the real controllers and a
// 10-line Modern invoice on A4:
//   toggle → preview:  from the end of the 250 ms pause (its timer firing) to the new pages
//                      painted;
//   open:              from creating the dialog to its first frame with the preview.
// Prints median, p90 and max of each in milliseconds.
#include "../common/bench_studio.h"
#include "../common/bench_support.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/dialogs/template_customizer_dialog.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/pdf/invoice_fonts.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace torv;

namespace {

using bench::Studio;

using bench::report;
using bench::waitFor;

// Starts `clock` when the preview timer's event arrives, before the dialog reacts to it.
class PauseEnd final : public QObject {
public:
    explicit PauseEnd(QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            m_clock.start();
        return false;
    }

private:
    QElapsedTimer& m_clock;
};

QList<double> toggleToPreview(int runs)
{
    Studio studio(10);
    TemplateCustomizerDialog dialog(studio.settings, studio.draft);
    dialog.show();
    PdfPreviewView* preview = dialog.preview();
    waitFor([&] { return preview->rendersShown() > 0; });
    QElapsedTimer clock;
    PauseEnd pauseEnd(clock);
    for (QTimer* timer : dialog.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        timer->installEventFilter(&pauseEnd);
    InvoiceToggleRow* toggle = dialog.findChildren<InvoiceToggleRow*>().first();
    QList<double> samples;
    for (int run = 0; run < runs + 2; ++run) {
        const int before = preview->rendersShown();
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(toggle, &space);
        waitFor([&] { return preview->rendersShown() > before; });
        preview->repaint();
        if (run >= 2) // the first two warm caches up
            samples.append(clock.nsecsElapsed() / 1e6);
    }
    return samples;
}

QList<double> openCustomizer(int runs)
{
    QList<double> samples;
    for (int run = 0; run < runs + 1; ++run) {
        Studio studio(10);
        QElapsedTimer clock;
        clock.start();
        TemplateCustomizerDialog dialog(studio.settings, studio.draft);
        dialog.show();
        waitFor([&] { return dialog.preview()->rendersShown() > 0; });
        dialog.repaint();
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
    report(QStringLiteral("toggle -> preview painted"), toggleToPreview(runs), 25);
    report(QStringLiteral("open customizer -> preview painted"),
           openCustomizer(std::max(3, runs / 3)), 200);
    return 0;
}
