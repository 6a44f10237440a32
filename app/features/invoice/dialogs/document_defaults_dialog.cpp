/*
 * Builds a form over the stored document defaults and writes it back in one step. The constructor
 * creates the controls, lays them out, fills them from the settings controller and then chains the
 * keyboard order. Nothing reaches the controller while the user types: save() first checks the tax
 * rate, then copies all the fields into one value, hands it over and closes the dialog.
 */
#include "features/invoice/dialogs/document_defaults_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/models/currencies.h"
#include "features/invoice/panels/editor_sections.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace torv {

namespace {

// "19", "7.5" or "7,5"; nothing for anything else or a rate outside 0..100.
std::optional<double> taxRate(const QString& typed)
{
    QString text = typed.trimmed();
    // The C locale reads only a dot as the decimal sign, so "7,5" becomes "7.5" first. Two
    // separators, as in "1,2,3", leave text that does not parse and give nothing.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // NaN would pass both range comparisons, since each is false for it, so finiteness is tested
    // separately. The ends 0 and 100 are accepted.
    if (!ok || !std::isfinite(value) || value < 0 || value > 100)
        return std::nullopt;
    return value;
}

} // namespace

DocumentDefaultsDialog::DocumentDefaultsDialog(InvoiceSettingsController& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("documentDefaultsDialog"));
    setModal(true);
    setMaximumWidth(520);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);
    outer->addWidget(
        makeDialogTitleRow(QStringLiteral("tune"), tr("Defaults for new documents"), this));
    outer->addSpacing(4);
    auto* about = new ThemedLabel(tr("Every new invoice and estimate starts with these. "
                                     "Documents already started keep theirs."),
                                  makeFont(12, 400), ColorRole::Muted);
    about->setWordWrap(true);
    outer->addWidget(about);
    outer->addSpacing(14);

    m_currency = new StudioPicker;
    m_currency->setObjectName(QStringLiteral("defaultCurrency"));
    m_currency->setAccessibleName(tr("Currency"));
    // The visible text joins code and symbol, while the item data holds the code alone. Loading
    // and saving both go through that data, so the wording can change freely.
    for (const CurrencyInfo& info : Currencies::all())
        m_currency->addItem(info.code + QStringLiteral("  ") + info.symbol, info.code);
    m_taxEnabled = makeDialogToggle(tr("Charge tax on new documents"),
                                    QStringLiteral("defaultTaxEnabled"), {});
    m_taxLabel = makeDialogField(tr("Tax label"), QStringLiteral("defaultTaxLabel"));
    // Typing clears the error that save() put beside the field. The callback reaches the field
    // through the member when it runs, because the pointer is not yet set while the field is being
    // made.
    m_taxPercent = makeDialogField(tr("Tax rate (%)"), QStringLiteral("defaultTaxPercent"),
                                   [this](const QString&) { m_taxPercent->setProblem({}); });
    m_prefix = makeDialogField(tr("Invoice number prefix"), QStringLiteral("defaultPrefix"));
    m_dateInNumber = makeDialogToggle(tr("Date in the invoice number"),
                                      QStringLiteral("defaultDateInNumber"), {});
    m_warranty = makeDialogField(tr("Warranty"), QStringLiteral("defaultWarranty"), {}, 2);
    m_terms = makeDialogField(tr("Terms"), QStringLiteral("defaultTerms"), {}, 2);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(labelledControl(tr("Currency"), m_currency), 0, 0);
    grid->addWidget(m_prefix, 0, 1);
    grid->addWidget(m_dateInNumber, 1, 0, 1, 2);
    grid->addWidget(m_taxEnabled, 2, 0, 1, 2);
    grid->addWidget(m_taxLabel, 3, 0);
    grid->addWidget(m_taxPercent, 3, 1);
    grid->addWidget(m_warranty, 4, 0, 1, 2);
    grid->addWidget(m_terms, 5, 0, 1, 2);
    outer->addLayout(grid);

    outer->addSpacing(16);
    const DialogActions actions = makeDialogActions(tr("Save"), true, this);
    outer->addLayout(actions.row);

    const DocumentDefaults d = m_settings.documentDefaults();
    // findData gives -1 for a code the list does not hold; the picker then falls back to its first
    // currency, and Save would store that one.
    m_currency->setCurrentIndex(qMax(0, m_currency->findData(d.currencyCode)));
    m_taxEnabled->setValue(d.taxEnabled);
    m_taxLabel->setText(d.taxLabel);
    // Written with a dot and without padding zeros, so 19.0 shows as "19" and 7.5 as "7.5", both
    // of which taxRate() reads back.
    m_taxPercent->setText(QLocale::c().toString(d.taxPercent, 'g', 6));
    m_prefix->setText(d.invoicePrefix);
    m_dateInNumber->setValue(d.includeDateInNumber);
    m_warranty->setText(d.warrantyText);
    m_terms->setText(d.termsText);

    // The controls were created in another order than they appear, so Tab is chained by hand along
    // the grid rows, then Cancel and Save. A new field needs a place in this list as well as in
    // the grid.
    QWidget* previous = m_currency;
    for (QWidget* next :
         {m_prefix->input(), static_cast<QWidget*>(m_dateInNumber),
          static_cast<QWidget*>(m_taxEnabled), m_taxLabel->input(), m_taxPercent->input(),
          m_warranty->input(), m_terms->input(), static_cast<QWidget*>(actions.cancel),
          static_cast<QWidget*>(actions.save)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    connect(actions.save, &QPushButton::clicked, this, &DocumentDefaultsDialog::save);
    // Comes after the layout is complete and the fields are filled, because sizeHint() measures
    // them.
    resize(fitOnScreen(parentWidget(), sizeHint()));
    m_currency->setFocus();
}

QSize DocumentDefaultsDialog::sizeHint() const
{
    const int width = 520;
    // The wrapped introduction makes the height depend on the width, so the layout is asked for
    // its height at exactly this width.
    return {width, layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                 : QDialog::sizeHint().height()};
}

void DocumentDefaultsDialog::save()
{
    // The rate is checked even when the tax toggle is off. A refusal returns before any setting is
    // touched and leaves the dialog open with the cursor in the field.
    const std::optional<double> rate = taxRate(m_taxPercent->text());
    if (!rate) {
        m_taxPercent->setProblem(kBadTaxRate);
        m_taxPercent->input()->setFocus();
        return;
    }
    // Starts from the stored defaults, so a member without a field here keeps its value.
    DocumentDefaults d = m_settings.documentDefaults();
    d.currencyCode = m_currency->currentData().toString();
    d.taxEnabled = m_taxEnabled->value();
    d.taxLabel = m_taxLabel->text().trimmed();
    d.taxPercent = *rate;
    d.invoicePrefix = m_prefix->text().trimmed();
    d.includeDateInNumber = m_dateInNumber->value();
    d.warrantyText = m_warranty->text().trimmed();
    d.termsText = m_terms->text().trimmed();
    m_settings.updateDocumentDefaults(d);
    accept();
}

} // namespace torv
