// The defaults dialog over the real settings file: what it saves is what the next new invoice
// starts with, also after a restart; a rate it cannot use saves nothing.
#include "dialog_fixture.h"
#include "test_classes.h"

#include "features/invoice/dialogs/document_defaults_dialog.h"
#include "features/invoice/panels/invoice_field_kit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace torv;
using torv::test::StudioFixture;

namespace {

// Gives null when the dialog has no line edit of that object name.
QLineEdit* line(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

// The studio field around the input named `name`.
InvoiceTextField* fieldOf(QWidget* dialog, const char* name)
{
    // Starts at the input and climbs through its parents to the first studio field. A missing
    // input makes the loop end at once, so both that and an input outside such a field give null.
    for (QWidget* w = line(dialog, name); w; w = w->parentWidget()) {
        if (auto* field = qobject_cast<InvoiceTextField*>(w))
            return field;
    }
    return nullptr;
}

// Types the defaults of a VAT shop in euros and saves.
void fillVatShop(DocumentDefaultsDialog& dialog, const QString& rate)
{
    auto* currency = dialog.findChild<QComboBox*>(QStringLiteral("defaultCurrency"));
    // Searches by the currency code stored with the entry and not by the text shown.
    currency->setCurrentIndex(currency->findData(QStringLiteral("EUR")));
    dialog.findChild<InvoiceToggleRow*>(QStringLiteral("defaultTaxEnabled"))->setValue(true);
    line(&dialog, "defaultTaxLabel")->setText(QStringLiteral("VAT"));
    line(&dialog, "defaultTaxPercent")->setText(rate);
    line(&dialog, "defaultPrefix")->setText(QStringLiteral("RE"));
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("defaultTerms"))
        ->setPlainText(QStringLiteral("Due within 14 days."));
    dialog.findChild<QPushButton*>(QStringLiteral("save"))->click();
}

} // namespace

class DocumentDefaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rates from 0 to 100 are usable, with a decimal comma and outer spaces allowed. `percent` is
    // not looked at in rows that are refused.
    void rates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("percent");
        QTest::newRow("whole") << "19" << true << 19.0;
        QTest::newRow("decimal comma") << "7,5" << true << 7.5;
        QTest::newRow("spaces around") << " 20 " << true << 20.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("above 100") << "190" << false << 0.0;
        QTest::newRow("negative") << "-5" << false << 0.0;
        QTest::newRow("not a number") << "VAT" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void rates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(double, percent);
        StudioFixture studio;
        const DocumentDefaults before = studio.settings->documentDefaults();
        DocumentDefaultsDialog dialog(*studio.settings);
        fillVatShop(dialog, typed);
        InvoiceTextField* rate = fieldOf(&dialog, "defaultTaxPercent");
        QVERIFY(rate);
        if (!saved) {
            // The dialog was never closed in this case; Rejected is simply the result it has
            // before anything accepts it.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(rate->problem(), DocumentDefaultsDialog::kBadTaxRate);
            // Compares all defaults and not just the rate: the valid EUR, VAT and RE typed beside
            // a bad rate must not be saved either.
            QCOMPARE(studio.settings->documentDefaults(), before);
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // An accepted rate leaves no message on the field.
        QCOMPARE(rate->problem(), QString());
        QCOMPARE(studio.settings->documentDefaults().taxPercent, percent);
    }

    // A VAT shop types its rate once: every new invoice, also after a restart, starts with it.
    void newInvoicesStartWithTheDefaults()
    {
        StudioFixture studio;
        {
            // The inner scope destroys the dialog before close() deletes the settings controller
            // it was built on.
            DocumentDefaultsDialog dialog(*studio.settings);
            fillVatShop(dialog, QStringLiteral("19"));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Replaces every controller and store with new ones over the same files, as a restart
        // does, so the values below can only come from disk.
        studio.close();
        studio.open();
        studio.draft->newInvoice();
        const Invoice& invoice = studio.draft->invoice();
        QCOMPARE(invoice.currencyCode, QStringLiteral("EUR"));
        QVERIFY(invoice.taxEnabled);
        QCOMPARE(invoice.taxLabel, QStringLiteral("VAT"));
        QCOMPARE(invoice.taxPercent, 19.0);
        QCOMPARE(invoice.termsText, QStringLiteral("Due within 14 days."));
        // The prefix is typed without a dash; the invoice number puts one after it, so RE gives
        // RE- and then the rest.
        QVERIFY2(invoice.invoiceNumber.startsWith(QStringLiteral("RE-")),
                 qPrintable(invoice.invoiceNumber));
    }
};

TORV_TEST_CLASS(DocumentDefaultsTest);

#include "document_defaults_test.moc"
