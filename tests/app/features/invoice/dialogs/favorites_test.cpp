// The favourites manager and its editor over the real settings file.
#include "dialog_fixture.h"
#include "test_classes.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/dialogs/favorite_editor_dialog.h"
#include "features/invoice/dialogs/favorites_manager_dialog.h"
#include "features/invoice/models/money_formatter.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_label.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace torv;
using torv::test::StudioFixture;

namespace {

// The manager with its editor kept open (shown, not run modally) so a test can fill it.
struct Manager {
    explicit Manager(InvoiceSettingsController& settings)
        : dialog(settings)
    {
        // Replaces the editor's usual modal run: the opener records the dialog and shows it
        // without blocking, so the click that asked for it returns to the test with `editor` set.
        // The lambda holds `this`, so it is valid only while this Manager lives.
        dialog.setEditorOpener([this](QDialog* opened) {
            editor = opened;
            // Closing the editor then destroys it, which turns the QPointer null. The deletion is
            // deferred to the event loop, so tests poll with QTRY_VERIFY(!manager.editor) instead
            // of checking right after the click.
            opened->setAttribute(Qt::WA_DeleteOnClose);
            opened->show();
        });
        // isVisible() on a child such as "emptyText" can be true only while the window itself is
        // shown.
        dialog.show();
    }
    QList<QWidget*> rows() const
    {
        QList<QWidget*> visible;
        // isHidden() looks at the row's own state, not at whether its ancestors are on screen. The
        // order is that in which findChildren() walks the child widgets, not their position on
        // screen.
        for (QWidget* row : dialog.findChildren<QWidget*>(QStringLiteral("favoriteRow")))
            if (!row->isHidden()) // rows being replaced are hidden until deleted
                visible.append(row);
        return visible;
    }
    QStringList names() const
    {
        QStringList list;
        // fullText() is the uncut name, so comparisons do not depend on how wide the dialog
        // happens to be.
        for (QWidget* row : rows())
            list.append(row->findChild<ElidedLabel*>(QStringLiteral("name"))->fullText());
        return list;
    }
    QWidget* row(const QString& id) const
    {
        // Looks the row up afresh on each call, because a change to the list can replace the
        // widgets. Don't keep the returned pointer across a change of settings. Null means that no
        // current row has this id, which the delete test relies on.
        for (QWidget* row : rows())
            if (row->property("serviceId").toString() == id)
                return row;
        return nullptr;
    }
    // Needs an open editor; there is no null check. setText() replaces what the field held, so the
    // same helper serves an empty editor and a prefilled one.
    void fill(const QString& name, const QString& price, const QString& tax)
    {
        editor->findChild<QLineEdit*>(QStringLiteral("name"))->setText(name);
        editor->findChild<QLineEdit*>(QStringLiteral("price"))->setText(price);
        editor->findChild<QLineEdit*>(QStringLiteral("tax"))->setText(tax);
    }
    // `editor` can still be non-null just after this, even when the save was accepted, because the
    // deletion waits for the event loop.
    void save() { editor->findChild<QPushButton*>(QStringLiteral("save"))->click(); }

    FavoritesManagerDialog dialog;
    // Does not own the editor; it becomes null by itself when the dialog is destroyed.
    QPointer<QDialog> editor;
};

// Goes through deleteFavorite() rather than writing the file, so a manager that is already open
// has to follow the removals as well.
void removeAll(InvoiceSettingsController& settings)
{
    for (const FavoriteService& service : settings.settings().favorites)
        settings.deleteFavorite(service.id);
}

} // namespace

// Each test builds its own StudioFixture, so nothing carries over from one test or data row to the
// next. Results are read from the controller, from the widgets, or through reopenedSettings(),
// which shows what reached the file.
class FavoritesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listFollowsSortOrder()
    {
        StudioFixture studio;
        QList<FavoriteService> services = studio.settings->settings().favorites;
        // With fewer than two services any order would pass.
        QVERIFY(services.size() >= 2);
        Manager manager(*studio.settings);
        // Sorts a local copy, leaving the controller's list as it was. std::sort is not stable, so
        // the expected order is settled only if the sortOrder values differ.
        std::sort(services.begin(), services.end(),
                  [](auto& a, auto& b) { return a.sortOrder < b.sortOrder; });
        QStringList expected;
        for (const FavoriteService& s : services)
            expected.append(s.name);
        QCOMPARE(manager.names(), expected);
        QVERIFY(!manager.dialog.findChild<QWidget*>(QStringLiteral("emptyText"))->isVisible());
    }

    void emptyListSaysSo()
    {
        StudioFixture studio;
        Manager manager(*studio.settings);
        // The manager is already open here, so this checks that a shown list follows the
        // controller, not just that it is built empty.
        removeAll(*studio.settings);
        QCOMPARE(manager.rows().size(), 0);
        auto* empty = manager.dialog.findChild<ThemedLabel*>(QStringLiteral("emptyText"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->plainText(), QStringLiteral("No saved services yet."));
        QVERIFY(studio.reopenedSettings().favorites.isEmpty());
    }

    void addedServiceGoesLastWithItsFlag_data()
    {
        QTest::addColumn<bool>("quickAdd");
        QTest::newRow("shown in quick add") << true;
        QTest::newRow("found only by search") << false;
    }
    void addedServiceGoesLastWithItsFlag()
    {
        QFETCH(bool, quickAdd);
        StudioFixture studio;
        // Doubles as the expected position: sort orders count from 0, so with three services
        // stored the new one gets sortOrder 3.
        const int before = studio.settings->settings().favorites.size();
        Manager manager(*studio.settings);
        manager.dialog.findChild<QPushButton*>(QStringLiteral("addService"))->click();
        QVERIFY(manager.editor);
        QCOMPARE(manager.editor->windowTitle(), QStringLiteral("Add service"));
        auto* toggle = manager.editor->findChild<QAbstractButton*>(QStringLiteral("quickAdd"));
        QVERIFY(toggle->isChecked()); // on for a new service
        if (!quickAdd)
            toggle->click();
        // The outer spaces must be trimmed from the name, "12.5" must become 1250 minor units, and
        // the empty tax must be stored as 0.
        manager.fill(QStringLiteral("  Port cleaning "), QStringLiteral("12.5"), QString());
        manager.save();

        QTRY_VERIFY(!manager.editor);
        const QList<FavoriteService> stored = studio.reopenedSettings().favorites;
        QCOMPARE(stored.size(), before + 1);
        // A new service is appended, so the last stored entry is the one just saved.
        const FavoriteService& added = stored.last();
        QCOMPARE(added.name, QStringLiteral("Port cleaning"));
        QCOMPARE(added.defaultPrice, Money::ofMinor(1250));
        QCOMPARE(added.defaultTaxPercent, 0.0);
        QCOMPARE(added.isFavorite, quickAdd);
        QCOMPARE(added.sortOrder, before);
        QCOMPARE(manager.names().last(), QStringLiteral("Port cleaning"));
    }

    void blankNameKeepsTheEditorOpen()
    {
        StudioFixture studio;
        const QList<FavoriteService> before = studio.settings->settings().favorites;
        Manager manager(*studio.settings);
        manager.dialog.findChild<QPushButton*>(QStringLiteral("addService"))->click();
        // Price and tax are valid in both passes, so only the name can be what stops the save. A
        // name of spaces alone counts as blank, just like an empty one.
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            manager.fill(blank, QStringLiteral("10"), QStringLiteral("5"));
            manager.save();
            QCoreApplication::processEvents();
            QVERIFY(manager.editor);
            // The pointer alone would not prove the editor is open, since a closed one lives on
            // until its deferred deletion runs.
            QVERIFY(manager.editor->isVisible());
        }
        QCOMPARE(studio.settings->settings().favorites, before);
        // Cancel closes it without a change either.
        manager.editor->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QTRY_VERIFY(!manager.editor);
        QCOMPARE(studio.reopenedSettings().favorites, before);
    }

    void numbersAreReadByTheRule_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<double>("percent");
        QTest::newRow("plain") << "25"
                               << "15" << qint64(2500) << 15.0;
        // A comma is neither a decimal nor a thousands separator: "19,99" is stored as 0, not as
        // 19.99 or 1999.
        QTest::newRow("comma is not a number") << "19,99"
                                               << "7,5" << qint64(0) << 0.0;
        QTest::newRow("words count as 0") << "free"
                                          << "none" << qint64(0) << 0.0;
        // The sign is kept, not clamped to zero. -4.005 is -400.5 minor units, and the half goes
        // away from zero, to -401.
        QTest::newRow("negative kept") << "-4.005"
                                       << "-2" << qint64(-401) << -2.0;
        QTest::newRow("spaces around") << " 9.99 "
                                       << " 7.5 " << qint64(999) << 7.5;
        QTest::newRow("not finite") << "inf"
                                    << "nan" << qint64(0) << 0.0;
    }
    void numbersAreReadByTheRule()
    {
        QFETCH(QString, price);
        QFETCH(QString, tax);
        QFETCH(qint64, minor);
        QFETCH(double, percent);
        StudioFixture studio;
        // std::nullopt opens the editor for a new service. It is driven directly, without a
        // manager and without being shown.
        FavoriteEditorDialog editor(*studio.settings, std::nullopt);
        // A name is required, or the save would be refused and last() below would return a service
        // that was there before.
        editor.findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Probe"));
        editor.findChild<QLineEdit*>(QStringLiteral("price"))->setText(price);
        editor.findChild<QLineEdit*>(QStringLiteral("tax"))->setText(tax);
        editor.findChild<QPushButton*>(QStringLiteral("save"))->click();
        const FavoriteService added = studio.reopenedSettings().favorites.last();
        QCOMPARE(added.defaultPrice.minor, minor);
        QCOMPARE(added.defaultTaxPercent, percent);
    }

    void editorFillsFromTheService_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<double>("tax");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<QString>("taxText");
        // The price has two decimals, 4999 giving "49.99", and a whole tax keeps one, 15.0 giving
        // "15.0".
        QTest::newRow("whole tax") << qint64(4999) << 15.0 << "49.99"
                                   << "15.0";
        QTest::newRow("half tax") << qint64(500) << 7.5 << "5.00"
                                  << "7.5";
        QTest::newRow("no tax") << qint64(0) << 0.0 << "0.00"
                                << "";
        // Price and tax differ here: -250 is shown as "-2.50", but a tax that is not above zero
        // leaves its field empty.
        QTest::newRow("negative tax shows empty") << qint64(-250) << -3.0 << "-2.50"
                                                  << "";
        // A tax with more decimals is not cut to one, so 0.25 stays "0.25".
        QTest::newRow("small fraction") << qint64(1) << 0.25 << "0.01"
                                        << "0.25";
    }
    void editorFillsFromTheService()
    {
        QFETCH(qint64, minor);
        QFETCH(double, tax);
        QFETCH(QString, priceText);
        QFETCH(QString, taxText);
        StudioFixture studio;
        const FavoriteService service = studio.settings->addFavorite(
            QStringLiteral("Battery"), Money::ofMinor(minor), tax, false);
        FavoriteEditorDialog editor(*studio.settings, service);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Edit service"));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("name"))->text(),
                 QStringLiteral("Battery"));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("price"))->text(), priceText);
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("tax"))->text(), taxText);
        // The service was added with the flag off, while a new service starts with it on, so this
        // shows that the toggle follows the service.
        QVERIFY(!editor.findChild<QAbstractButton*>(QStringLiteral("quickAdd"))->isChecked());
    }

    void editKeepsThePlace()
    {
        StudioFixture studio;
        Manager manager(*studio.settings);
        const QList<FavoriteService> before = studio.settings->settings().favorites;
        // Index 1 needs at least two stored services. An edit that moved the service to the front
        // would show up here.
        const FavoriteService middle = before.at(1);
        manager.row(middle.id)->findChild<QAbstractButton*>(QStringLiteral("edit"))->click();
        QVERIFY(manager.editor);
        manager.fill(QStringLiteral("Renamed"), QStringLiteral("1"), QStringLiteral("20"));
        manager.save();

        // Read with no wait after save(), so the click itself must have written the file.
        const QList<FavoriteService> after = studio.reopenedSettings().favorites;
        QCOMPARE(after.size(), before.size());
        // The same id and sortOrder mean the entry was updated in place, not deleted and added
        // again.
        QCOMPARE(after.at(1).id, middle.id);
        QCOMPARE(after.at(1).sortOrder, middle.sortOrder);
        QCOMPARE(after.at(1).name, QStringLiteral("Renamed"));
        QCOMPARE(after.at(1).defaultTaxPercent, 20.0);
        QCOMPARE(manager.names().at(1), QStringLiteral("Renamed"));
    }

    void starFromTheRow()
    {
        StudioFixture studio;
        Manager manager(*studio.settings);
        const FavoriteService first = studio.settings->settings().favorites.first();
        // `first` is a copy, so both expected values come from the state before the clicks. If the
        // service starts as a favourite, the passes expect false and then true.
        for (bool expected : {!first.isFavorite, first.isFavorite}) {
            manager.row(first.id)->findChild<QAbstractButton*>(QStringLiteral("star"))->click();
            // Lets the manager refresh its rows before the star is looked up again below.
            QCoreApplication::processEvents();
            QCOMPARE(studio.settings->settings().favorites.first().isFavorite, expected);
            QCOMPARE(studio.reopenedSettings().favorites.first().isFavorite, expected);
            // Found through its base class and then cast without a runtime check, so the "star"
            // button has to be a GlyphButton.
            auto* star = static_cast<GlyphButton*>(
                manager.row(first.id)->findChild<QAbstractButton*>(QStringLiteral("star")));
            QCOMPARE(star->glyph(),
                     expected ? QStringLiteral("star") : QStringLiteral("star_border"));
        }
        QVERIFY(!manager.editor);
    }

    void deleteAsksNothingAndKeepsAddedLines()
    {
        StudioFixture studio;
        Manager manager(*studio.settings);
        const FavoriteService first = studio.settings->settings().favorites.first();
        // The draft takes its line before the service is deleted. The line must hold its own
        // description, since the service it came from is gone by the end.
        studio.draft->addFavoriteAsLineItem(first);
        manager.row(first.id)->findChild<QAbstractButton*>(QStringLiteral("delete"))->click();
        QCoreApplication::processEvents();
        QVERIFY(!manager.row(first.id));
        // No editor was opened, so the delete button's click did not also count as a click to
        // edit.
        QVERIFY(!manager.editor);
        for (const FavoriteService& s : studio.reopenedSettings().favorites)
            QVERIFY(s.id != first.id);
        QCOMPARE(studio.draft->invoice().items.last().description, first.name);
    }

    void taxMarkOnlyAboveZero_data()
    {
        QTest::addColumn<double>("tax");
        QTest::addColumn<QString>("mark");
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("negative") << -5.0 << "";
        // The mark shows whole percents: 15.4 becomes "+15%", and 7.5 in the next row becomes
        // "+8%".
        QTest::newRow("rounded down") << 15.4 << "+15%";
        QTest::newRow("half rounds up") << 7.5 << "+8%";
    }
    void taxMarkOnlyAboveZero()
    {
        QFETCH(double, tax);
        QFETCH(QString, mark);
        StudioFixture studio;
        removeAll(*studio.settings);
        const FavoriteService service =
            studio.settings->addFavorite(QStringLiteral("Screen"), Money::ofMinor(100), tax, true);
        Manager manager(*studio.settings);
        auto* label = manager.row(service.id)->findChild<ThemedLabel*>(QStringLiteral("taxMark"));
        // A missing label and an empty one both count as no mark.
        QCOMPARE(label ? label->plainText() : QString(), mark);
    }

    void pricesUseTheSettingsCurrency()
    {
        StudioFixture studio;
        // Written straight to storage, past the controller, so the fixture has to be closed and
        // opened again for the new currency to be loaded.
        studio.storage->saveSettings(studio.settings->settings().copyWith(
            [](InvoiceSettings& s) { s.currencyCode = QStringLiteral("EUR"); }));
        studio.close();
        studio.open();
        // The draft gets a different currency from the settings, so a row that took its currency
        // from the draft would fail the comparison.
        studio.draft->setCurrencyCode(QStringLiteral("JPY"));
        Manager manager(*studio.settings);
        const FavoriteService first = studio.settings->settings().favorites.first();
        QCOMPARE(
            manager.row(first.id)->findChild<ThemedLabel*>(QStringLiteral("price"))->plainText(),
            MoneyFormatter::format(first.defaultPrice, u"EUR"));
    }

    // A long name gives way to the price and buttons: cut with an ellipsis, whole in the tooltip.
    void longNameIsElided_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "Screen" << false;
        // Four repeats of 26 characters make 104, ending in a space that the tooltip must keep as
        // well.
        QTest::newRow("long") << QString(QStringLiteral("Charging port replacement ")).repeated(4)
                              << true;
        // Has no space to break at, so it can be shortened only inside the word.
        QTest::newRow("one long word") << QString(60, QLatin1Char('W')) << true;
    }
    void longNameIsElided()
    {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        StudioFixture studio;
        removeAll(*studio.settings);
        // The tax is above zero so that the row has a tax mark, which the geometry loop below uses
        // without a null check.
        const FavoriteService service =
            studio.settings->addFavorite(name, Money::ofMinor(6450), 15, true);
        Manager manager(*studio.settings);
        // Whether the name is cut depends on the laid-out width, which is settled only once the
        // window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&manager.dialog));
        QWidget* row = manager.row(service.id);
        auto* label = row->findChild<ElidedLabel*>(QStringLiteral("name"));
        QCOMPARE(label->isElided(), elided);
        QCOMPARE(label->plainText().endsWith(QChar(0x2026)), elided);
        QCOMPARE(label->toolTip(), name);
        // Price, tax mark and buttons stay whole inside the row.
        for (const char* part : {"price", "taxMark", "edit", "delete"}) {
            QWidget* widget = row->findChild<QWidget*>(QLatin1String(part));
            // geometry() is relative to a widget's parent, so comparing it with the row's rect and
            // with the label works for direct children of the row.
            QVERIFY2(row->rect().contains(widget->geometry()), part);
            QVERIFY2(!widget->geometry().intersects(label->geometry()), part);
        }
    }
};

TORV_TEST_CLASS(FavoritesTest);

#include "favorites_test.moc"
