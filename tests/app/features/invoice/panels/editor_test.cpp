// The editor's sections and field kit: number reading, pickers, switches, dates, and text that
// is never rewritten under the caret.
#include "studio_fixture.h"
#include "test_classes.h"

#include "features/invoice/panels/editor_sections.h"
#include "features/invoice/panels/invoice_editor_panel.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/number_text.h"
#include "ui/common/toggle_switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>

using namespace torv;

namespace {

// Most tests build one of these on their stack, so each starts with a fresh fixture, draft and
// panel. The fixture is declared before the panel and is therefore destroyed after it, which keeps
// the controllers handed to the panel alive for as long as the panel exists.
struct Editor {
    StudioFixture fx;
    std::unique_ptr<InvoiceEditorPanel> panel;

    Editor()
    {
        panel = std::make_unique<InvoiceEditorPanel>(fx.controllers());
        panel->resize(620, 900);
        panel->show();
        panel->activateWindow();
        // The window has to be on screen and active: isVisible() on a child is false while its
        // window is hidden, and keyboard focus goes only to an active window. The wait runs the
        // event loop until activation arrives or the time runs out.
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
    }
    // Looks up by object name and type through the whole widget tree below the panel, and gives
    // null when either does not match. Renaming a widget's object name in the panel therefore
    // breaks the tests that use it here.
    template <class T = QWidget> T* find(const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }
    InvoiceTextField* field(const char* name) const { return find<InvoiceTextField>(name); }
    QLineEdit* line(const char* name) const { return field(name)->lineEdit(); }
    // Replaces the whole content with real key events. Unlike setText(), these also make QLineEdit
    // emit textEdited, so the field goes through the same path as when a user types.
    void type(const char* name, const QString& text) const
    {
        QLineEdit* edit = line(name);
        edit->setFocus();
        edit->selectAll();
        // Backspace in an already empty field changes nothing and signals nothing. Typing a
        // character first makes sure that clearing is a real edit.
        if (text.isEmpty()) {
            QTest::keyClicks(edit, QStringLiteral("1")); // something to clear
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    // Picks an entry by its exact visible text, so a reworded entry fails at the index check.
    void choose(const char* combo, const QString& entry) const
    {
        auto* box = find<QComboBox>(combo);
        const int index = box->findText(entry);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        // setCurrentIndex() reports only a changed index; QComboBox keeps activated for a choice
        // made by the user. It is emitted by hand to stand in for that choice.
        Q_EMIT box->activated(index);
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills a table,
// and its namesake then runs once per row. Because Q_OBJECT stands in a .cpp file, the generated
// .moc has to be included at the end.
class EditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In rows marked false the last column is only a filler: the test does not compare it.
    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("dot") << "12.5" << true << 12.5;
        QTest::newRow("comma is not a decimal point") << "12,5" << false << 0.0;
        QTest::newRow("surrounding spaces") << "  7 " << true << 7.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("spaces only") << "   " << false << 0.0;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("plus sign") << "+4" << true << 4.0;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        QTest::newRow("leading dot") << ".5" << true << 0.5;
        QTest::newRow("trailing dot") << "5." << true << 5.0;
        QTest::newRow("two dots") << "1.2.3" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("infinity word") << "inf" << false << 0.0;
        // The largest double is about 1.8e308, so this text is well formed but out of range. It
        // has to give no value, not infinity.
        QTest::newRow("overflow") << "1e999" << false << 0.0;
        QTest::newRow("grouping comma") << "1,000" << false << 0.0;
        QTest::newRow("inner space") << "1 000" << false << 0.0;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        // The namespace is spelled out because the test slot of the same name hides the free
        // function inside this class.
        const std::optional<double> read = torv::readNumber(text);
        QCOMPARE(read.has_value(), isNumber);
        // An empty optional must not be dereferenced, so the value is compared only where one is
        // expected.
        if (isNumber)
            QCOMPARE(*read, value);
    }

    // The two forms differ only for zero, which the optional form shows as an empty text. Other
    // values use as many digits as they need: 0.1 stays "0.1", while a third takes sixteen
    // decimals.
    void numberForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("optionalForm");
        QTest::newRow("zero") << 0.0 << "0"
                              << "";
        QTest::newRow("whole") << 10.0 << "10"
                               << "10";
        QTest::newRow("half") << 12.5 << "12.5"
                              << "12.5";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333"
                               << "0.3333333333333333";
        QTest::newRow("negative") << -2.0 << "-2"
                                  << "-2";
        QTest::newRow("tenth") << 0.1 << "0.1"
                               << "0.1";
    }
    // The read-back falls back to NAN, which equals none of the values in the table, so a short
    // form that cannot be read fails even in the zero row.
    void numberForms()
    {
        QFETCH(double, value);
        QFETCH(QString, shortForm);
        QFETCH(QString, optionalForm);
        QCOMPARE(shortNumberText(value), shortForm);
        QCOMPARE(optionalNumberText(value), optionalForm);
        // The shortest form reads back to the very same number.
        QCOMPARE(torv::readNumber(shortForm).value_or(NAN), value);
    }

    // Amounts are held as whole minor units, a hundred to one major unit here, and shown with two
    // decimals: 1250 gives "12.50", and 5 is padded to "0.05".
    void amountForms_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("always");
        QTest::addColumn<QString>("emptyWhenZero");
        QTest::newRow("zero") << qint64(0) << "0.00"
                              << "";
        QTest::newRow("twelve fifty") << qint64(1250) << "12.50"
                                      << "12.50";
        QTest::newRow("five cents") << qint64(5) << "0.05"
                                    << "0.05";
        QTest::newRow("negative") << qint64(-300) << "-3.00"
                                  << "-3.00";
    }
    // The second argument chooses what zero looks like: false gives "0.00", true gives an empty
    // text. It makes no difference to the other rows.
    void amountForms()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, always);
        QFETCH(QString, emptyWhenZero);
        QCOMPARE(majorAmountText(Money::ofMinor(minor), false), always);
        QCOMPARE(majorAmountText(Money::ofMinor(minor), true), emptyWhenZero);
    }

    void amountPaidReadsDotsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("paidMinor");
        QTest::addColumn<QString>("note");
        const QString zero = QStringLiteral("Not a number: 0 is used.");
        QTest::newRow("12,5 is not a number") << "12,5" << qint64(0) << zero;
        QTest::newRow("letters") << "abc" << qint64(0) << zero;
        QTest::newRow("12.5") << "12.5" << qint64(1250) << "";
        // In binary floating point 19.99 * 100 comes out just below 1999, so cutting off the
        // fraction would give 1998, one cent short.
        QTest::newRow("19.99 rounds, not truncates") << "19.99" << qint64(1999) << "";
        QTest::newRow("negative sent as is") << "-4" << qint64(-400) << "";
        // An empty field also counts as zero, but it is no mistake, so no note appears.
        QTest::newRow("cleared") << "" << qint64(0) << "";
    }
    void amountPaidReadsDotsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, paidMinor);
        QFETCH(QString, note);
        Editor e;
        // Starts from an amount that no row expects. A field that sent nothing would leave 777 in
        // the draft and fail, also in the rows that expect zero.
        e.fx.draft.setAmountPaid(Money::ofMinor(777));
        e.type("amountPaid", typed);
        QCOMPARE(e.fx.draft.invoice().amountPaid.minor, paidMinor);
        // The field keeps what was typed, whatever the draft holds, and says what is used.
        QCOMPARE(e.line("amountPaid")->text(), typed);
        QCOMPARE(e.field("amountPaid")->problem(), note);
        // The note is checked twice: as the text the field reports and as the widget on screen. A
        // missing note widget counts as hidden, which is right for rows without a note.
        auto* shown = e.field("amountPaid")->findChild<QWidget*>(QStringLiteral("fieldProblem"));
        QCOMPARE(shown && shown->isVisible(), !note.isEmpty());
        // Corrected, the note goes.
        e.type("amountPaid", QStringLiteral("5"));
        QCOMPARE(e.field("amountPaid")->problem(), QString());
    }

    void chargeFieldsSayWhenTheyUseZero_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("discount") << "discountValue";
        QTest::newRow("tax rate") << "taxPercent";
        QTest::newRow("additional charge") << "additionalCharge";
    }
    void chargeFieldsSayWhenTheyUseZero()
    {
        QFETCH(QString, name);
        Editor e;
        // The tax rate field is hidden while tax is off, so tax is switched on before typing into
        // it.
        e.fx.draft.setInvoiceTax(true, 8);
        e.fx.draft.setInvoiceDiscount(DiscountKind::Fixed, 5);
        // The byte array is kept in a local because the pointers from constData() are valid only
        // as long as it lives.
        const QByteArray key = name.toLatin1();
        e.type(key.constData(), QStringLiteral("1,5"));
        QCOMPARE(e.field(key.constData())->problem(), QStringLiteral("Not a number: 0 is used."));
        e.type(key.constData(), QStringLiteral("1.5"));
        QCOMPARE(e.field(key.constData())->problem(), QString());
    }

    // Changing the kind reinterprets the number and does not convert it: a fixed 10 becomes 10
    // percent. Only the kind in the draft and the label of the field follow the choice.
    void discountKindSwitchKeepsTheNumber()
    {
        Editor e;
        e.choose("discountKind", QStringLiteral("Fixed amount"));
        e.type("discountValue", QStringLiteral("10"));
        QCOMPARE(e.fx.draft.invoice().invoiceDiscountKind, DiscountKind::Fixed);
        QCOMPARE(e.fx.draft.invoice().invoiceDiscountValue, 10.0);
        QCOMPARE(e.field("discountValue")->label(), QStringLiteral("Discount amount"));
        e.choose("discountKind", QStringLiteral("Percentage"));
        QCOMPARE(e.fx.draft.invoice().invoiceDiscountKind, DiscountKind::Percent);
        QCOMPARE(e.fx.draft.invoice().invoiceDiscountValue, 10.0);
        QCOMPARE(e.line("discountValue")->text(), QStringLiteral("10"));
        QCOMPARE(e.field("discountValue")->label(), QStringLiteral("Discount %"));
        // "None" still shows the value field.
        e.choose("discountKind", QStringLiteral("None"));
        QVERIFY(e.field("discountValue")->isVisible());
    }

    // Switching tax off clears only the enabled flag and hides the fields. The rate and label stay
    // in the draft, so switching it on again brings back 8.5 and VAT without typing.
    void taxOffAndOnRestoresRateAndLabel()
    {
        Editor e;
        auto* tax = e.find<ToggleSwitch>("taxSwitch");
        QVERIFY(!e.field("taxPercent")->isVisible());
        QTest::mouseClick(tax, Qt::LeftButton);
        QVERIFY(e.fx.draft.invoice().taxEnabled);
        QVERIFY(e.field("taxPercent")->isVisible());
        e.type("taxPercent", QStringLiteral("8.5"));
        e.type("taxLabel", QStringLiteral("VAT"));
        QTest::mouseClick(tax, Qt::LeftButton);
        QVERIFY(!e.fx.draft.invoice().taxEnabled);
        QVERIFY(!e.field("taxPercent")->isVisible());
        QCOMPARE(e.fx.draft.invoice().taxPercent, 8.5);
        QTest::mouseClick(tax, Qt::LeftButton);
        QVERIFY(e.fx.draft.invoice().taxEnabled);
        QCOMPARE(e.line("taxPercent")->text(), QStringLiteral("8.5"));
        QCOMPARE(e.line("taxLabel")->text(), QStringLiteral("VAT"));
        QCOMPARE(e.fx.draft.invoice().taxLabel, QStringLiteral("VAT"));
    }

    void caretKeptWhileTheDraftChanges()
    {
        Editor e;
        QLineEdit* name = e.line("customerName");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ana Lima"));
        // The caret goes right after "Ana". Inserting the six characters of "-Sofia" there moves
        // it from 3 to 9, the position expected after the burst.
        name->setCursorPosition(3);
        QTest::keyClicks(name, QStringLiteral("-Sofia"));
        // A burst of changes from elsewhere, including the field's own value set back.
        for (int i = 0; i < 50; ++i) {
            e.fx.draft.setCustomerPhone(QString::number(i));
            // The draft now holds a different name from the one in the field. The field has to
            // keep its own text all the same, since a refill would lose the typing and move the
            // caret.
            e.fx.draft.setCustomerName(QStringLiteral("something else"));
            e.fx.draft.addBlankLineItem();
        }
        QCOMPARE(name->text(), QStringLiteral("Ana-Sofia Lima"));
        QCOMPARE(name->cursorPosition(), 9);
        QCOMPARE(QApplication::focusWidget(), name);
        // Only a new invoice number refills the fields.
        e.fx.draft.newInvoice();
        QCOMPARE(name->text(), QString());
    }

    void newInvoiceRefillsFromTheSettings()
    {
        Editor e;
        e.fx.settings.updateTemplate(e.fx.settings.settings().templateConfig);
        // Gives the field something to lose, so the empty text after the new invoice proves a
        // refill.
        e.type("referenceNumber", QStringLiteral("R-1"));
        e.fx.draft.newInvoice();
        QCOMPARE(e.line("referenceNumber")->text(), QString());
        // Expected texts are read from the settings and not written out, so the test still holds
        // when the fixture's defaults change.
        QCOMPARE(e.field("warrantyText")->text(), e.fx.settings.settings().defaultWarrantyText);
        QCOMPARE(e.line("taxLabel")->text(), e.fx.settings.settings().defaultTaxLabel);
    }

    // A due date is optional: without one the field shows a dash and no clear button. Unlike the
    // text fields, it follows each change of the draft at once.
    void dueDateClearsAndInvoiceDateIsDisplayOnly()
    {
        Editor e;
        auto* due = e.find<DatePickerField>("dueDate");
        auto* date = e.find<DatePickerField>("invoiceDate");
        QCOMPARE(due->shownText(), QStringLiteral("—"));
        QVERIFY(!due->isClearShown());
        e.fx.draft.setDueDate(QDateTime(QDate(2026, 1, 5), QTime()));
        QCOMPARE(due->shownText(), QStringLiteral("Jan 5, 2026"));
        QVERIFY(due->isClearShown());
        // Takes the first button found inside the field, without a name. Another button added to
        // the field could be the one clicked here.
        due->findChild<QAbstractButton*>()->click();
        QVERIFY(!e.fx.draft.invoice().dueDate.has_value());
        QCOMPARE(due->shownText(), QStringLiteral("—"));
        QVERIFY(!due->isClearShown());
        // The invoice date: no clear button, and a click opens nothing.
        QVERIFY(!date->isClearShown());
        bool opened = false;
        answerNextModal(
            [&](QWidget* modal) {
                opened = true;
                modal->close();
            },
            300);
        date->openCalendar();
        // Waits longer than the 300 passed above, so that a calendar opening late is still noticed
        // before the flag is read.
        QTest::qWait(350);
        QVERIFY(!opened);
    }

    // The answer has to be set up before the calendar opens, because the picked date is read from
    // the draft as soon as openCalendar() returns.
    void calendarPicksADate()
    {
        Editor e;
        auto* due = e.find<DatePickerField>("dueDate");
        answerNextModal([](QWidget* modal) {
            auto* calendar = modal->findChild<QWidget*>(QStringLiteral("calendar"));
            QVERIFY(calendar);
            // Emits the calendar's signal by name, as if a day had been chosen, so the test needs
            // no knowledge of the widget's class. The name and argument type have to match the
            // signal exactly.
            QMetaObject::invokeMethod(calendar, "activated", Q_ARG(QDate, QDate(2030, 3, 4)));
        });
        due->openCalendar();
        QCOMPARE(e.fx.draft.invoice().dueDate->date(), QDate(2030, 3, 4));
        // Closing without a choice changes nothing.
        answerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        due->openCalendar();
        QCOMPARE(e.fx.draft.invoice().dueDate->date(), QDate(2030, 3, 4));
    }

    // The custom text belongs to the draft and survives a change to another method; only its field
    // is hidden. "Not specified" is stored as no value at all, not as a method of its own.
    void methodOtherShowsCustomMethod()
    {
        Editor e;
        QVERIFY(!e.field("customMethod")->isVisible());
        e.choose("paymentMethod", QStringLiteral("Other"));
        QCOMPARE(e.fx.draft.invoice().paymentMethod, PaymentMethodKind::Other);
        QVERIFY(e.field("customMethod")->isVisible());
        e.type("customMethod", QStringLiteral("Store credit"));
        e.choose("paymentMethod", QStringLiteral("Cash"));
        QVERIFY(!e.field("customMethod")->isVisible());
        QCOMPARE(e.fx.draft.invoice().paymentMethodCustom, QStringLiteral("Store credit"));
        e.choose("paymentMethod", QStringLiteral("Not specified"));
        QVERIFY(!e.fx.draft.invoice().paymentMethod.has_value());
    }

    // The note shows while the draft's template differs from the default in the settings, and a
    // change on either side has to update it. The draft takes the template as a text id and the
    // settings as an enum value, so the two must be matched across types.
    void templateNoteFollowsBothTemplates()
    {
        Editor e;
        QWidget* note = e.find("templateNote");
        QVERIFY(!note->isVisible());
        e.fx.draft.setTemplateId(QStringLiteral("thermal"));
        QVERIFY(note->isVisible());
        // Saving the same template as the default lines both up.
        e.fx.settings.updateTemplate(e.fx.settings.settings().templateConfig.copyWith(
            [](InvoiceTemplateConfig& c) { c.templateId = InvoiceTemplateId::Thermal; }));
        QVERIFY(!note->isVisible());
    }

    void deviceSwitchHidesFieldsButKeepsText()
    {
        Editor e;
        auto* toggle = e.find<ToggleSwitch>("deviceSwitch");
        // Turned on through the draft, so the first click below is known to switch it off.
        e.fx.draft.setDeviceSectionVisible(true);
        e.type("deviceBrand", QStringLiteral("Pixel"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!e.fx.draft.invoice().showDeviceSection);
        QVERIFY(!e.field("deviceBrand")->isVisible());
        QCOMPARE(e.fx.draft.invoice().device.brand, QStringLiteral("Pixel"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(e.line("deviceBrand")->text(), QStringLiteral("Pixel"));
    }

    void deviceSwitchShowsKeyboardFocus()
    {
        Editor e;
        auto* toggle = e.find<ToggleSwitch>("deviceSwitch");
        // Reached with Tab, and drawn differently while it has the focus, on and off.
        QVERIFY(toggle->focusPolicy() & Qt::TabFocus);
        for (bool on : {true, false}) {
            e.fx.draft.setDeviceSectionVisible(on);
            QCOMPARE(toggle->isChecked(), on);
            // Focus is moved away first, so that the plain picture is taken without it. On the
            // second pass the switch still has the focus from the first.
            e.line("customerName")->setFocus();
            QTRY_VERIFY(!toggle->hasFocus());
            const QImage plain = toggle->grab().toImage();
            // Passes the Tab reason, so the switch is focused as it would be from the keyboard.
            toggle->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(toggle->hasFocus());
            QVERIFY2(toggle->grab().toImage() != plain, on ? "on" : "off");
        }
    }

    // Clicks five pixels from the left edge and then five from the right, at half height. The
    // first click has to turn the option on and the second off, so both ends of the row react.
    void toggleRowFlipsFromAnywhereOnTheRow()
    {
        Editor e;
        auto* row = e.find<InvoiceToggleRow>("customerSignature");
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, row->height() / 2));
        QVERIFY(e.fx.draft.invoice().showCustomerSignature);
        QVERIFY(row->value());
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 5, row->height() / 2));
        QVERIFY(!e.fx.draft.invoice().showCustomerSignature);
    }

    // The count and the first entry are fixed here, so adding a currency or changing the order
    // means updating this test. An entry is the code, two spaces and the symbol, and choose()
    // needs exactly that text.
    void currencyPickerListsTheTable()
    {
        Editor e;
        auto* currency = e.find<QComboBox>("currency");
        QCOMPARE(currency->count(), 86);
        QCOMPARE(currency->itemText(0), QStringLiteral("USD  $"));
        e.choose("currency", QStringLiteral("EUR  €"));
        QCOMPARE(e.fx.draft.invoice().currencyCode, QStringLiteral("EUR"));
        // A stored code outside the table: no entry selected, nothing sent.
        e.fx.draft.setCurrencyCode(QStringLiteral("XXX"));
        // Clearing the selection is itself an index change. It must not be written back, or the
        // stored code would be lost just by showing it.
        QCOMPARE(currency->currentIndex(), -1);
        QCOMPARE(e.fx.draft.invoice().currencyCode, QStringLiteral("XXX"));
    }

    // These fields wrap a QPlainTextEdit, so the helper for line edits does not fit and the keys
    // go to the inner editor. The draft is compared while the field still has the focus, so the
    // text must arrive without waiting for the field to be left.
    void multiLineFieldsSendEveryEdit()
    {
        Editor e;
        auto* note = e.field("customerNote")->findChild<QPlainTextEdit*>();
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("Keep the case"));
        QCOMPARE(e.fx.draft.invoice().customerNote, QStringLiteral("Keep the case"));
    }
};

TORV_TEST_CLASS(EditorTest);

#include "editor_test.moc"
