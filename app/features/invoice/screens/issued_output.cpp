/*
 * Prints, saves or mails a document that has already been issued, laying its PDF out again from
 * the stored IssuedDocument instead of a live draft. The IssuedOutput methods share one path:
 * IssuedPdf::build() gives the bytes, an empty result is reported through notice, and otherwise
 * the bytes go to a print job, a chosen file or a cached file for the mail program. Mailing
 * continues through mailDraftFor(), mailArguments() and an external process. Choosers and
 * processes can outlast the page, so its owner widget is watched through a QPointer.
 */
#include "features/invoice/screens/issued_output.h"

#include "features/invoice/models/money_formatter.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/render/issued_pdf.h"
#include "features/invoice/screens/pdf_print_job.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/services/invoice_storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace torv {
namespace {

// Any kind other than Estimate reads as Invoice. The capitalised form suits the mail subject; the
// mail body lowers it.
QString documentWord(const IssuedDocument& document)
{
    return document.summary.kind == DocumentKind::Estimate ? QStringLiteral("Estimate")
                                                           : QStringLiteral("Invoice");
}

// Invoices get the name the print preview suggests; estimates get their own prefix, so an invoice
// and an estimate with one number stay apart in the same folder. With number 1042 and nothing for
// the sanitizer to change, the results are Invoice_1042.pdf and Estimate_1042.pdf. The ending must
// stay four characters long, because reprint() cuts it off.
QString fileName(const IssuedDocument& document)
{
    if (document.summary.kind == DocumentKind::Invoice)
        return PrintPreviewDialog::suggestedFileName(document.summary.number);
    return InvoiceStorage::sanitizeFilename(QStringLiteral("Estimate_") + document.summary.number) +
           QStringLiteral(".pdf");
}

} // namespace

void IssuedOutput::reprint(const IssuedDocument& document) const
{
    // Built before the print dialog opens, so a document that can't be laid out is reported
    // without asking for a printer first.
    const QByteArray pdf = IssuedPdf::build(document, records.issuedLogoFolder());
    if (pdf.isEmpty()) {
        notice(QStringLiteral("This document could not be laid out again, so nothing was printed."),
               true);
        return;
    }
    // The page size is asked of the issued document, not of the current paper settings. The local
    // variable pdf doesn't hide the namespace pdf, since lookup before :: skips variables. The two
    // format types are distinct, so width and height are copied across.
    const pdf::PdfPageFormat laidOut = IssuedPdf::pageFormat(document);
    const PdfPageFormat format{laidOut.width, laidOut.height};
    QPointer<QWidget> self(owner);
    // The job title goes without the .pdf ending: Invoice_1042.pdf becomes Invoice_1042.
    const QString name = fileName(document).chopped(4);
    const std::optional<PrintRequest> request = choosers.choosePrinter(owner, format, name);
    // The owner may be destroyed while the chooser is open, and then nothing more may be reported.
    // A cancelled chooser ends silently too.
    if (!self || !request)
        return;
    // Copied because the callback can run after this IssuedOutput is gone, so the lambda must not
    // capture this.
    const std::function<void(const QString&, bool)> tell = notice;
    const QString sent = document.summary.number + QStringLiteral(" sent to printer.");
    // The application is the job's parent, so closing the page doesn't delete a running job; just
    // its message is dropped.
    PdfPrintJob::start(
        pdf, *request, format, name,
        [self, tell, sent](bool ok) {
            if (!self)
                return;
            tell(ok ? sent
                    : QStringLiteral("Couldn't reach the printer. Check that a printer is "
                                     "connected and try again."),
                 !ok);
        },
        QCoreApplication::instance());
}

// Unlike reprint(), this asks the user first and lays the document out afterwards, so a cancelled
// chooser costs no layout. Once a path is chosen, exactly one notice follows.
void IssuedOutput::savePdf(const IssuedDocument& document) const
{
    QPointer<QWidget> self(owner);
    const std::optional<QString> path = choosers.chooseSavePath(owner, fileName(document));
    if (!self || !path)
        return;
    const QByteArray pdf = IssuedPdf::build(document, records.issuedLogoFolder());
    if (pdf.isEmpty())
        notice(QStringLiteral("This document could not be laid out again, so no PDF was saved."),
               true);
    else if (writeFileAtomically(*path, pdf))
        notice(QStringLiteral("Saved to ") + *path, false);
    else
        notice(QStringLiteral("Couldn't save the PDF. Choose a different location and try again."),
               true);
}

void IssuedOutput::email(const IssuedDocument& document) const
{
    const QByteArray pdf = IssuedPdf::build(document, records.issuedLogoFolder());
    if (pdf.isEmpty()) {
        notice(QStringLiteral("This document could not be laid out again, so no e-mail was "
                              "prepared."),
               true);
        return;
    }
    // The composer reads the file after this returns: it stays in a folder of ours, one file
    // per document, replaced by the next mailing of the same document.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/mail");
    const QString path = folder + QLatin1Char('/') + fileName(document);
    // mkpath() also succeeds when the folder already exists. If it fails, the write isn't tried.
    if (!QDir().mkpath(folder) || !writeFileAtomically(path, pdf)) {
        notice(QStringLiteral("The PDF for the e-mail could not be written to ") + folder +
                   QLatin1Char('.'),
               true);
        return;
    }
    // The callback may outlive this object and the document, so it holds copies of the notice
    // function and the number.
    const std::function<void(const QString&, bool)> tell = notice;
    const QString number = document.summary.number;
    openMailComposer(mailDraftFor(document, path), owner, [tell, number](const QString& error) {
        if (error.isEmpty())
            tell(QStringLiteral("Opened an e-mail with ") + number +
                     QStringLiteral(" attached in your mail program."),
                 false);
        else
            tell(error, true);
    });
}

QString mailProgram()
{
    // An unset variable and an empty one both read as empty, so either falls back to xdg-email.
    const QString configured = qEnvironmentVariable("TORV_MAIL_PROGRAM");
    return configured.isEmpty() ? QStringLiteral("xdg-email") : configured;
}

QStringList mailArguments(const MailDraft& draft)
{
    // Options and values are separate list entries, so spaces, quotes and line breaks in a subject
    // or body need no escaping. The attachment is added unconditionally and has to be set in the
    // draft.
    QStringList arguments{QStringLiteral("--attach"), draft.attachment};
    if (!draft.subject.isEmpty())
        arguments << QStringLiteral("--subject") << draft.subject;
    if (!draft.body.isEmpty())
        arguments << QStringLiteral("--body") << draft.body;
    // xdg-email takes addresses as its last arguments; one that looks like an option could
    // be read as one, so only a plain address is passed.
    const QString to = draft.to.trimmed();
    // An address that fails these tests is left out without an error; the composer is then started
    // with no recipient but with the attachment.
    if (!to.isEmpty() && !to.startsWith(QLatin1Char('-')) && to.contains(QLatin1Char('@')) &&
        !to.contains(QLatin1Char(' ')))
        arguments << to;
    return arguments;
}

MailDraft mailDraftFor(const IssuedDocument& document, const QString& attachment)
{
    const DocumentSummary& s = document.summary;
    const ShopProfile& shop = document.settings.shop;
    const QString word = documentWord(document);
    MailDraft draft;
    draft.to = s.customerEmail;
    draft.attachment = attachment;
    draft.subject = word + QLatin1Char(' ') + s.number;
    // A name of blanks counts as none, which leaves a subject such as "Invoice 1042" with no
    // "from" part.
    if (!shop.businessName.trimmed().isEmpty())
        draft.subject += QStringLiteral(" from ") + shop.businessName.trimmed();
    QStringList body;
    body << (s.customerName.trimmed().isEmpty()
                 ? QStringLiteral("Hello,")
                 : QStringLiteral("Hello ") + s.customerName.trimmed() + QLatin1Char(','));
    // An empty entry turns into a blank line when the list is joined with line feeds.
    body << QString();
    body << QStringLiteral("please find attached ") + word.toLower() + QLatin1Char(' ') + s.number +
                QStringLiteral(" of ") +
                QLocale().toString(s.invoiceDate, QStringLiteral("MMM d, yyyy")) +
                QStringLiteral(" for ") + MoneyFormatter::format(s.total, s.currencyCode) +
                QLatin1Char('.');
    body << QString() << QStringLiteral("Thank you,");
    // Blank fields are skipped, so a shop with just a name and a phone number signs with two lines
    // and no gaps.
    for (const QString& line : {shop.businessName, shop.phone, shop.email, shop.website})
        if (!line.trimmed().isEmpty())
            body << line.trimmed();
    draft.body = body.join(QLatin1Char('\n'));
    return draft;
}

// When the program isn't found, done runs before this function returns, so the caller's state must
// be ready by then.
void openMailComposer(const MailDraft& draft, QObject* context,
                      std::function<void(const QString& error)> done)
{
    const QString program = mailProgram();
    // The first test searches PATH; the second accepts a path relative to the working directory.
    if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable()) {
        done(QStringLiteral("No mail composer could be opened: ") + program +
             QStringLiteral(" (from xdg-utils) is not installed. The PDF can be saved and "
                            "attached by hand."));
        return;
    }
    // Owned by the application, not the page: leaving the page does not kill the composer's
    // launcher half-way.
    auto* process = new QProcess(QCoreApplication::instance());
    QPointer<QObject> guard(context);
    // A crash or a nonzero exit code counts as failure. The process is released before the guard
    // is tested, so it is freed even when the context has gone, and through deleteLater() because
    // it is still emitting this signal.
    QObject::connect(process, &QProcess::finished, process,
                     [process, guard, done, program](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (!guard)
                             return;
                         if (status == QProcess::NormalExit && code == 0)
                             done({});
                         else
                             done(QStringLiteral("The mail composer could not be opened (") +
                                  program + QStringLiteral(" ended with code ") +
                                  QString::number(code) +
                                  QStringLiteral("). Check the default mail program in the "
                                                 "desktop's settings."));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, guard, done, program](QProcess::ProcessError error) {
                         // Qt doesn't emit finished after a failed start, so that case is handled
                         // here. A crash emits both signals, and letting it through would call
                         // done twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         if (guard)
                             done(QStringLiteral("No mail composer could be opened: ") + program +
                                  QStringLiteral(" could not be started."));
                     });
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Both handlers are connected before this call, so a failure reported straight away is still
    // caught.
    process->start(program, mailArguments(draft));
}

} // namespace torv
