#pragma once

#include "core/app_export.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace torv {

class BusyButton;
class PdfPreviewView;
class RecordsController;
class StudioChoosers;
struct IssuedDocument;

// The current invoice in a large preview, with printing (through the system print dialog,
// as PDF) and saving as a PDF file. While one of them runs the buttons are disabled.
//
// With the records, printing and saving issue the draft first (once the user has chosen the
// printer or the file, so a cancel takes no number): it is stored under its number, and what
// is printed or saved is the issued document, built from what was stored. A draft that
// cannot be recorded is neither printed nor saved.
class TORV_APP_EXPORT PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    PrintPreviewDialog(StudioControllers controllers, StudioChoosers& choosers, QWidget* studioPage,
                       QWidget* parent = nullptr, RecordsController* records = nullptr);

    bool isBusy() const { return m_busy; }
    PdfPreviewView* preview() const { return m_preview; }

    void print();
    void savePdf();

    // The file name offered when saving ("Invoice_<number>.pdf", made safe for file systems).
    static QString suggestedFileName(const QString& invoiceNumber);

private:
    void setBusy(bool busy);
    // A notice at the bottom of the studio page, behind the dialog; nothing once the dialog
    // has gone.
    void toast(const QString& text, bool error);
    QByteArray generate() const;
    // Issues the draft (or finds it issued already). Nothing, after an error notice ending in
    // `whatNot`, when it cannot be recorded; without records an empty document, which tells
    // the caller to print the draft as it is.
    std::optional<IssuedDocument> issue(const QString& whatNot, bool* newlyIssued);

    StudioControllers m_ctl;
    StudioChoosers& m_choosers;
    QPointer<RecordsController> m_records;
    QPointer<QWidget> m_studioPage;
    PdfPreviewView* m_preview;
    QList<QPushButton*> m_buttons;
    BusyButton* m_print;
    bool m_busy = false;
};

// The template customizer over `parent`, editing the settings' template (and the draft's).
void openTemplateCustomizer(StudioControllers controllers, QWidget* parent);

} // namespace torv
