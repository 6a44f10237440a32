/*
 * Collects a reason for voiding one document and passes it, with the document's id, to the records
 * controller. The reason field's callback switches the confirm button on and off, and a click on
 * that button runs submit(). A failure shows its message and leaves the dialog open for another
 * try, while success closes it as accepted.
 */
#include "features/invoice/dialogs/void_document_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/records/records_controller.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

VoidDocumentDialog::VoidDocumentDialog(RecordsController& records, const DocumentSummary& document,
                                       QWidget* parent)
    : QDialog(parent)
    , m_records(records)
    , m_document(document)
{
    setObjectName(QStringLiteral("voidDocument"));
    setModal(true);
    // Any kind other than Estimate is worded as an invoice.
    const QString word = document.kind == DocumentKind::Estimate ? QStringLiteral("estimate")
                                                                 : QStringLiteral("invoice");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(
        makeDialogTitleRow(QStringLiteral("warning_amber"),
                           QStringLiteral("Void ") + document.number + QLatin1Char('?'), this));
    auto* text = new ThemedLabel(
        QStringLiteral("The ") + word +
            QStringLiteral(" stays in the records under its number, marked void: it no longer "
                           "counts in the totals and takes no payments. This cannot be undone."),
        makeFont(TextStyle::BodyMedium), ColorRole::Text);
    text->setWordWrap(true);
    column->addWidget(text);
    // Created before the reason field because that field's callback captures the save button; the
    // row still goes into the layout last.
    DialogActions actions = makeDialogActions(QStringLiteral("Void ") + word, false, this);
    m_reason = makeDialogField(
        QStringLiteral("Reason"), QStringLiteral("voidReason"),
        [save = actions.save](const QString& t) { save->setEnabled(!t.trimmed().isEmpty()); });
    column->addWidget(m_reason);
    m_error = new ThemedLabel(QString(), makeFont(TextStyle::BodyMedium), ColorRole::ErrorInk);
    m_error->setObjectName(QStringLiteral("voidError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    actions.save->setObjectName(QStringLiteral("confirmVoid"));
    // The callback acts on changes to the text, so the empty starting state has to be set by hand.
    actions.save->setEnabled(false);
    actions.cancel->setDefault(true);
    connect(actions.save, &QPushButton::clicked, this, &VoidDocumentDialog::submit);
    column->addLayout(actions.row);
    setMinimumWidth(420);
    resize(fitOnScreen(parent, QSize(460, sizeHint().height())));
    m_reason->input()->setFocus();
}

QString VoidDocumentDialog::error() const
{
    // isVisibleTo asks whether the label would show along with the dialog, so a message is
    // reported even while the dialog itself is not on screen.
    return m_error->isVisibleTo(this) ? m_error->plainText() : QString();
}

void VoidDocumentDialog::submit()
{
    // submit() is public and can run without the button, so the blank check is made here too.
    const QString reason = m_reason->text().trimmed();
    if (reason.isEmpty())
        return;
    RecordsResult<DocumentSummary> result = m_records.voidDocument(m_document.id, reason);
    if (!result) {
        m_error->setPlainText(result.error);
        m_error->show();
        return;
    }
    accept();
}

} // namespace torv
