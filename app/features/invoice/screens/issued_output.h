#pragma once

#include "core/app_export.h"
#include "features/invoice/records/record_types.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace torv {

class RecordsController;
class StudioChoosers;

// An issued document printed, saved or mailed again exactly as it was issued: the stored
// document laid out with the template and shop of the day (IssuedPdf), through the studio's
// own print dialog and save chooser. `notice(text, error)` reports the outcome; it is not
// called once `owner` has gone.
struct IssuedOutput {
    RecordsController& records;
    StudioChoosers& choosers;
    QWidget* owner;
    std::function<void(const QString& text, bool error)> notice;

    void reprint(const IssuedDocument& document) const;
    void savePdf(const IssuedDocument& document) const;
    // Opens the desktop's mail composer with the PDF attached.
    void email(const IssuedDocument& document) const;
};

// The desktop's mail composer through xdg-email (TORV_MAIL_PROGRAM overrides the program):
// the arguments go to it as a list, never through a shell.
struct MailDraft {
    QString to;
    QString subject;
    QString body;
    QString attachment;
};
TORV_APP_EXPORT QStringList mailArguments(const MailDraft& draft);
QString mailProgram();
// The subject and text of a mailed document, from the shop profile of the day.
MailDraft mailDraftFor(const IssuedDocument& document, const QString& attachment);
// Starts the composer; `done(error)` runs once, with an empty text when it opened, unless
// `context` has gone.
void openMailComposer(const MailDraft& draft, QObject* context,
                      std::function<void(const QString& error)> done);

} // namespace torv
