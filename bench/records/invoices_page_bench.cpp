// The invoices page itself over 50,000 issued invoices in a real SQLite file, on screen:
//   open:    from the records opening (as the app's start does) to the page built, laid out
//            and painted with its first rows;
//   search:  one typed search answered: the query set, the list reset and painted again.
// Prints median, p90 and max of each in milliseconds.
//   torvane-bench-invoices-page [--invoices N] [--runs N] [--keep PATH]
#include "../common/bench_studio.h"
#include "../common/bench_support.h"
#include "../common/records_bench_support.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/screens/invoices_list_view.h"
#include "features/invoice/screens/invoices_page_controller.h"
#include "features/invoice/screens/invoices_screen.h"
#include "features/invoice/screens/studio_platform.h"
#include "records_seed.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace torv;

namespace {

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

// Everything queued (layout, paint) done.
void settle(QWidget* widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::RecordsBenchArgs args =
        bench::RecordsBenchArgs::parse(app.arguments(), QStringLiteral("--invoices"), 50000, 20);
    const int invoices = args.rows;
    const int runs = args.runs;
    QTemporaryDir dir;
    const QString path =
        bench::seededRecords(args, dir, QStringLiteral("%1 invoices").arg(invoices), bench::seed);
    bench::Studio studio;
    NoChoosers choosers;

    QList<double> open;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        RecordsController records(path, studio.settings, studio.draft);
        InvoicesScreen page(InvoicesEnvironment{records, studio.draft, choosers, {}, {}});
        page.resize(1024, 600);
        page.show();
        settle(&page);
        open.append(clock.nsecsElapsed() / 1e6);
        if (page.controller().state().rowCount < invoices)
            qFatal("the page lists %d documents", page.controller().state().rowCount);
    }
    bench::report(QStringLiteral("open the invoices page on screen (records opened, first rows "
                                 "painted)"),
                  open, 100);

    RecordsController records(path, studio.settings, studio.draft);
    InvoicesScreen page(InvoicesEnvironment{records, studio.draft, choosers, {}, {}});
    page.resize(1024, 600);
    page.show();
    settle(&page);
    const char* const searches[] = {"hana novak", "1701000370", "35000000791", "iPad Air",
                                    "no such customer"};
    for (const char* text : searches) {
        QList<double> ms;
        for (int r = 0; r < runs; ++r) {
            page.searchField()->clear();
            settle(&page);
            QElapsedTimer clock;
            clock.start();
            page.searchField()->setText(QString::fromUtf8(text));
            settle(&page);
            ms.append(clock.nsecsElapsed() / 1e6);
        }
        bench::report(QStringLiteral("search \"%1\" on the page (%2 matches)")
                          .arg(QString::fromUtf8(text))
                          .arg(page.controller().state().rowCount),
                      ms, 50);
    }
    // Scrolling far down reads only the pages shown.
    QElapsedTimer clock;
    clock.start();
    page.searchField()->clear();
    page.controller().select(invoices - 1);
    settle(&page);
    bench::report(QStringLiteral("jump to the last of all rows"), {clock.nsecsElapsed() / 1e6}, 50);
    return 0;
}
