/*
 * Lets the user pick a kind of export and a date range, then writes the matching CSV to a chosen
 * file. m_from and m_to hold the range, and the two date fields only display it: each change goes
 * through setRange(), which stores both days and refreshes both fields. submit() asks for a path
 * first and collects the data afterwards, so a cancelled chooser costs no export work. The static
 * helpers turn kind and range into bytes and a file name without needing a dialog.
 */
#include "features/invoice/dialogs/records_export_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/tax_summary_csv.h"
#include "features/invoice/screens/pdf_print_job.h"
#include "features/invoice/screens/studio_platform.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

RecordsExportDialog::RecordsExportDialog(RecordsController& records, StudioChoosers& choosers,
                                         QWidget* parent)
    : QDialog(parent)
    , m_records(records)
    , m_choosers(choosers)
{
    setObjectName(QStringLiteral("recordsExport"));
    setModal(true);
    const QDate today = QDate::currentDate();
    // The range starts as the current month so far: opened on the 14th, it runs from the 1st to
    // the 14th.
    m_from = QDate(today.year(), today.month(), 1);
    m_to = today;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(makeDialogTitleRow(QStringLiteral("download"),
                                         QStringLiteral("Export for the accountant"), this));
    auto* label = new ThemedLabel(QStringLiteral("Export"), makeFont(12, 600), ColorRole::Muted);
    column->addWidget(label);
    m_what = new StudioPicker;
    m_what->setObjectName(QStringLiteral("exportWhat"));
    m_what->setAccessibleName(QStringLiteral("Export"));
    // The enum value is stored with each entry; setWhat() and submit() go by that value and not by
    // the position in the list.
    m_what->addItem(QStringLiteral("Invoices (CSV)"), int(What::Invoices));
    m_what->addItem(QStringLiteral("Payments (CSV)"), int(What::Payments));
    m_what->addItem(QStringLiteral("Tax summary (CSV)"), int(What::TaxSummary));
    column->addWidget(m_what);
    // Moving the start past the end pulls the end along. With a range from the 1st to the 10th,
    // picking the 15th here gives the 15th to the 15th.
    m_fromField = new DatePickerField(QStringLiteral("From"), [this](std::optional<QDateTime> d) {
        if (d)
            setRange(d->date(), std::max(d->date(), m_to));
    });
    // The mirror case: with a range from the 10th to the 20th, picking the 5th as the end moves
    // the start back to the 5th as well.
    m_toField = new DatePickerField(QStringLiteral("To"), [this](std::optional<QDateTime> d) {
        if (d)
            setRange(std::min(m_from, d->date()), d->date());
    });
    m_fromField->setObjectName(QStringLiteral("exportFrom"));
    m_toField->setObjectName(QStringLiteral("exportTo"));
    column->addWidget(fieldPair(m_fromField, m_toField));
    auto* hint = new ThemedLabel(
        QStringLiteral("Invoices by their date, payments by the day they were paid, both ends "
                       "included. Amounts are plain numbers with the currency named on each row."),
        makeFont(TextStyle::BodySmall), ColorRole::Muted);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_error = new ThemedLabel(QString(), makeFont(TextStyle::BodyMedium), ColorRole::ErrorInk);
    m_error->setObjectName(QStringLiteral("exportError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    DialogActions actions = makeDialogActions(QStringLiteral("Export…"), false, this);
    actions.save->setObjectName(QStringLiteral("export"));
    connect(actions.save, &QPushButton::clicked, this, &RecordsExportDialog::submit);
    column->addLayout(actions.row);
    // The range was set before the date fields existed, so it is put into them here.
    refreshDates();
    setMinimumWidth(420);
    resize(fitOnScreen(parent, QSize(460, sizeHint().height())));
}

void RecordsExportDialog::setWhat(What what)
{
    m_what->setCurrentIndex(m_what->findData(int(what)));
}

// Takes the two days as given and does not order them. The date fields sort that out before they
// call; other callers should pass a start no later than the end.
void RecordsExportDialog::setRange(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    refreshDates();
}

void RecordsExportDialog::refreshDates()
{
    m_fromField->setDate(QDateTime(m_from, QTime(0, 0)));
    m_toField->setDate(QDateTime(m_to, QTime(0, 0)));
}

QString RecordsExportDialog::error() const
{
    return m_error->isVisibleTo(this) ? m_error->plainText() : QString();
}

// The records deliver invoices and payments as finished CSV, whereas the tax summary is computed
// first and then formatted. An unlisted kind gives empty bytes, which submit() reports as a
// failure.
QByteArray RecordsExportDialog::exportBytes(RecordsController& records, What what,
                                            const QDate& from, const QDate& to)
{
    switch (what) {
    case What::Invoices: return records.invoicesCsv(from, to);
    case What::Payments: return records.paymentsCsv(from, to);
    case What::TaxSummary: return taxSummaryCsv(records.taxSummary(from, to));
    }
    return {};
}

// The result has the form invoices_FROM_to_TO.csv. ISO dates keep the names in date order when
// sorted and contain no slashes, which a file name could not hold.
QString RecordsExportDialog::suggestedName(What what, const QDate& from, const QDate& to)
{
    const char* stem = what == What::Invoices   ? "invoices"
                       : what == What::Payments ? "payments"
                                                : "tax_summary";
    return QLatin1String(stem) + QLatin1Char('_') + from.toString(Qt::ISODate) +
           QStringLiteral("_to_") + to.toString(Qt::ISODate) + QStringLiteral(".csv");
}

void RecordsExportDialog::submit()
{
    const auto what = What(m_what->currentData().toInt());
    // The dialog may be destroyed while the chooser waits for an answer, so this pointer is tested
    // before any member is used again.
    QPointer<RecordsExportDialog> self(this);
    const std::optional<QString> path =
        m_choosers.chooseSaveFile(this, QStringLiteral("Export"), suggestedName(what, m_from, m_to),
                                  QStringLiteral("CSV files (*.csv)"));
    // A cancelled chooser is not an error: the dialog stays open and no message is set.
    if (!self || !path)
        return;
    const QByteArray bytes = exportBytes(m_records, what, m_from, m_to);
    // Empty bytes count as a failure and stop before the write, so a file already at that path is
    // left alone.
    if (bytes.isEmpty() || !writeFileAtomically(*path, bytes)) {
        m_error->setPlainText(QStringLiteral("Couldn't write ") + *path +
                              QStringLiteral(". Choose a different location and try again."));
        m_error->show();
        return;
    }
    // Set before accept() so that whoever reacts to the acceptance can already read writtenPath().
    m_written = *path;
    accept();
}

} // namespace torv
