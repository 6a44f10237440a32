// The items table and the quick add bar.
#include "studio_fixture.h"
#include "test_classes.h"

#include "features/invoice/panels/line_items_editor.h"
#include "features/invoice/panels/quick_add_bar.h"
#include "features/invoice/panels/quick_add_filter.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

using namespace torv;

namespace {

// The table and the bar in one column, as in the editor.
struct Items {
    // Declared first so that it is destroyed last: members go in reverse order, and the widgets
    // under `host` were given controllers that come from here. The two raw pointers below own
    // nothing; once added to the layout, both widgets are children of `host` and are deleted with
    // it.
    StudioFixture fx;
    std::unique_ptr<QWidget> host;
    InvoiceLineItemsEditor* table = nullptr;
    QuickAddFavoritesBar* bar = nullptr;

    Items()
    {
        host = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(host.get());
        bar = new QuickAddFavoritesBar(fx.controllers());
        table = new InvoiceLineItemsEditor(fx.controllers());
        column->addWidget(bar);
        column->addWidget(table);
        column->addStretch(1);
        host->resize(620, 700);
        host->show();
        // Focus tests need an active window, since QApplication::focusWidget() reports nothing
        // while the application has no active one. The window system answers the request later,
        // hence the wait that follows.
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
    }
    // Adds a line through the draft rather than through the table's button, so the row a test then
    // looks up comes from the table following the draft. The returned id is the handle for
    // `rowFor` and later updates; the description can't serve, as two lines may share it.
    QString add(const QString& description)
    {
        const QString id = fx.draft.addBlankLineItem();
        // The updater receives the line as const and hands back a changed copy, so the fields it
        // doesn't set stay as they were.
        fx.draft.updateLineItem(id, [description](const InvoiceLineItem& l) {
            InvoiceLineItem c = l;
            c.description = description;
            return c;
        });
        return id;
    }
    // Reads the draft and not the widgets, so a move counts only once it has reached the invoice.
    QStringList order() const
    {
        QStringList names;
        for (const InvoiceLineItem& item : fx.draft.invoice().items)
            names.append(item.description);
        return names;
    }
    // Types as a user would, one key at a time, so the field reacts to each intermediate text:
    // "12,5" passes through "1", "12" and "12," first. A single setText would show it just the end
    // result, and the acceptance tests would no longer get the values they expect.
    void typeInto(QLineEdit* edit, const QString& text) const
    {
        edit->setFocus();
        // With all text selected, the first key replaces the old text, and for an empty `text` one
        // Backspace removes it whole.
        edit->selectAll();
        if (text.isEmpty()) {
            // Clearing is an edit only when there is something to clear.
            QVERIFY(!edit->text().isEmpty());
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
};

// Id and name are the same string, so services in one list need different names to have different
// ids.
FavoriteService service(const QString& name, int order, bool starred)
{
    FavoriteService s;
    s.id = name;
    s.name = name;
    s.sortOrder = order;
    s.isFavorite = starred;
    return s;
}

QStringList names(const QList<FavoriteService>& services)
{
    QStringList out;
    for (const FavoriteService& s : services)
        out.append(s.name);
    return out;
}

} // namespace

// Qt Test runs the private slots; a `_data` slot supplies rows to the slot of the same name, which
// then runs once per row. Cases that need widgets build their own `Items`, so each has its own
// window and draft. With Q_OBJECT in a .cpp file, the .moc include at the end is needed for the
// class to link.
class LineItemTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The placeholder and the column header take turns: one shows while there are no rows, the
    // other once there is one. A new row starts at quantity 1 and price 0.00.
    void emptyTableThenABlankRow()
    {
        Items t;
        QVERIFY(t.table->findChild<QWidget*>(QStringLiteral("itemsEmpty"))->isVisible());
        QVERIFY(!t.table->findChild<QWidget*>(QStringLiteral("itemsHeader"))->isVisible());
        t.table->findChild<QAbstractButton*>(QStringLiteral("addItem"))->click();
        QVERIFY(!t.table->findChild<QWidget*>(QStringLiteral("itemsEmpty"))->isVisible());
        QVERIFY(t.table->findChild<QWidget*>(QStringLiteral("itemsHeader"))->isVisible());
        QCOMPARE(t.table->rows().size(), 1);
        LineItemRow* row = t.table->rows().first();
        QCOMPARE(row->description()->text(), QString());
        QCOMPARE(row->quantity()->text(), QStringLiteral("1"));
        QCOMPARE(row->price()->text(), QStringLiteral("0.00"));
        QCOMPARE(row->totalText(), QStringLiteral("$ 0.00"));
    }

    // Starts with one row already there, so the row that gets the focus has to be the added one
    // and not simply the first.
    void addItemPutsTheKeyboardInTheNewRow()
    {
        Items t;
        t.add(QStringLiteral("Screen"));
        auto* add = t.table->findChild<QAbstractButton*>(QStringLiteral("addItem"));
        add->setFocus(Qt::TabFocusReason);
        // Focus changes can land a little later through the event loop, hence the retrying checks.
        // The button must really hold the focus here, or the later check wouldn't show that it
        // moved.
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(t.table->rows().size(), 2);
        LineItemRow* added = t.table->rows().last();
        QTRY_COMPARE(QApplication::focusWidget(), added->description());
        // A second Space types into the description instead of adding another blank row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Battery"));
        QCOMPARE(t.table->rows().size(), 2);
        QCOMPARE(t.fx.draft.invoice().items.last().description, QStringLiteral(" Battery"));
    }

    // Each row starts from quantity 3, set in the test body. `quantity` is what the draft holds
    // after the typing, and `note` is the message beside the field, empty when the last text was
    // accepted.
    void quantityAcceptance_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("note");
        const QString keeps3 = QStringLiteral("Quantity must be a number above 0: 3 is used.");
        QTest::newRow("zero keeps the previous") << "0" << 3.0 << keeps3;
        QTest::newRow("negative keeps the previous") << "-1" << 3.0 << keeps3;
        QTest::newRow("empty keeps the previous") << "" << 3.0 << keeps3;
        QTest::newRow("letters keep the previous") << "abc" << 3.0 << keeps3;
        // Typed key by key: "2" is accepted, "2," and "2,5" are not.
        QTest::newRow("comma stops at the last number")
            << "2,5" << 2.0 << QStringLiteral("Quantity must be a number above 0: 2 is used.");
        QTest::newRow("2.5") << "2.5" << 2.5 << "";
        QTest::newRow("spaces around") << " 4 " << 4.0 << "";
    }
    void quantityAcceptance()
    {
        QFETCH(QString, typed);
        QFETCH(double, quantity);
        QFETCH(QString, note);
        Items t;
        const QString id = t.add(QStringLiteral("Screen"));
        // Quantity 3 differs from a new line's 1, so a kept value can't be mistaken for a reset.
        // At 1000 minor units, $ 10.00, the expected total is ten times the quantity: 2.5 gives "$
        // 25.00", and a refused "0" still gives "$ 30.00".
        t.fx.draft.updateLineItem(id, [](const InvoiceLineItem& l) {
            InvoiceLineItem c = l;
            c.quantity = 3;
            c.unitPrice = Money::ofMinor(1000);
            return c;
        });
        LineItemRow* row = t.table->rowFor(id);
        t.typeInto(row->quantity(), typed);
        QCOMPARE(t.fx.draft.invoice().items.first().quantity, quantity);
        // Refused text stays in the field for the user to correct, while the draft and the total
        // go on with the last accepted number.
        QCOMPARE(row->quantity()->text(), typed);
        QCOMPARE(row->totalText(),
                 QStringLiteral("$ %1").arg(QString::number(quantity * 10, 'f', 2)));
        // Beside the field until the text is one the line takes.
        QCOMPARE(row->note(), note);
        t.typeInto(row->quantity(), QStringLiteral("5"));
        QCOMPARE(row->note(), QString());
    }

    void priceAcceptance_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("priceMinor");
        QTest::addColumn<QString>("note");
        // The message quotes the price still in force with two decimals. For "7x" that is 7.00,
        // accepted before the "x" was typed, and not the starting 10.00.
        auto keeps = [](const char* price) {
            return QStringLiteral("Price must be a number, 0 or more: %1 is used.")
                .arg(QLatin1String(price));
        };
        QTest::newRow("cleared keeps the previous") << "" << qint64(1000) << keeps("10.00");
        QTest::newRow("negative keeps the previous") << "-1" << qint64(1000) << keeps("10.00");
        QTest::newRow("zero is a price") << "0" << qint64(0) << "";
        QTest::newRow("12.5") << "12.5" << qint64(1250) << "";
        QTest::newRow("comma stops at the last number") << "12,5" << qint64(1200) << keeps("12.00");
        QTest::newRow("letters after a number") << "7x" << qint64(700) << keeps("7.00");
    }
    void priceAcceptance()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, priceMinor);
        QFETCH(QString, note);
        Items t;
        const QString id = t.add(QStringLiteral("Screen"));
        // A start at 10.00 keeps a retained price apart from the 0.00 of a blank row, so a fall
        // back to the default would fail the first two cases.
        t.fx.draft.updateLineItem(id, [](const InvoiceLineItem& l) {
            InvoiceLineItem c = l;
            c.unitPrice = Money::ofMinor(1000);
            return c;
        });
        t.typeInto(t.table->rowFor(id)->price(), typed);
        QCOMPARE(t.fx.draft.invoice().items.first().unitPrice.minor, priceMinor);
        QCOMPARE(t.table->rowFor(id)->note(), note);
    }

    // Equal descriptions leave the id as the way to tell the lines apart. An edit that matched on
    // the text could hit the first line instead, and the order checked after it would show that.
    void rowsAreToldApartById()
    {
        Items t;
        const QString a = t.add(QStringLiteral("Same"));
        const QString b = t.add(QStringLiteral("Same"));
        // Kept across the removal below to check that the table leaves the other row's widget in
        // place instead of building it again.
        LineItemRow* rowB = t.table->rowFor(b);
        t.typeInto(rowB->description(), QStringLiteral("Other"));
        QCOMPARE(t.order(), (QStringList{QStringLiteral("Same"), QStringLiteral("Other")}));
        t.table->rowFor(a)->findChild<QAbstractButton*>(QStringLiteral("removeItem"))->click();
        QCOMPARE(t.order(), QStringList{QStringLiteral("Other")});
        // The surviving row is the same widget, still holding its text.
        QCOMPARE(t.table->rowFor(b), rowB);
        QCOMPARE(rowB->description()->text(), QStringLiteral("Other"));
    }

    void dragFirstBelowLast()
    {
        Items t;
        t.add(QStringLiteral("A"));
        t.add(QStringLiteral("B"));
        const QString c = t.add(QStringLiteral("C"));
        const QString a = t.fx.draft.invoice().items.first().id;
        LineItemRow* last = t.table->rowFor(c);
        // Drop positions are heights in the table's own coordinates, so the row's lower edge is
        // mapped to the table first. The 2 pixels put the point clearly past that edge.
        const int belowLast = last->mapTo(t.table, QPoint(0, last->height())).y() + 2;
        // The index is an insertion place among the rows as they stand, dragged one included: with
        // three rows, 3 means after the last. Once A is taken out, that place is the end of B, C.
        QCOMPARE(t.table->dropIndexAt(belowLast), 3);
        t.table->dropRow(a, belowLast);
        QCOMPARE(t.order(), (QStringList{"B", "C", "A"}));
        QCoreApplication::processEvents(); // the rows take their new places
        // Dropped on its own place (just above or just below itself): nothing moves.
        LineItemRow* rowA = t.table->rowFor(a);
        int changes = 0;
        QObject counting; // disconnects before `changes` goes
        connect(&t.fx.draft, &InvoiceDraftController::changed, &counting,
                [&changes] { ++changes; });
        // Two pixels under its upper edge and two under its lower edge both stand for the place A
        // already has. The order alone wouldn't reveal a needless `changed` signal, so the signals
        // are counted.
        t.table->dropRow(a, rowA->mapTo(t.table, QPoint(0, 2)).y());
        t.table->dropRow(a, rowA->mapTo(t.table, QPoint(0, rowA->height() + 2)).y());
        QCOMPARE(changes, 0);
        QCoreApplication::processEvents();
        QCOMPARE(t.order(), (QStringList{"B", "C", "A"}));
        // Dragging the last above the first.
        t.table->dropRow(a, t.table->rows().first()->mapTo(t.table, QPoint(0, 2)).y());
        QCOMPARE(t.order(), (QStringList{"A", "B", "C"}));
    }

    void altArrowsMoveTheFocusedRow()
    {
        Items t;
        const QString a = t.add(QStringLiteral("A"));
        t.add(QStringLiteral("B"));
        t.add(QStringLiteral("C"));
        // The shortcut is sent to a field inside the row, because that is where the focus is while
        // someone edits.
        QLineEdit* field = t.table->rowFor(a)->quantity();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(t.order(), (QStringList{"B", "A", "C"}));
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(t.order(), (QStringList{"B", "C", "A"}));
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier); // already last
        QCOMPARE(t.order(), (QStringList{"B", "C", "A"}));
        // The focus stays in the very same field, so the row moves without being rebuilt and the
        // keys can be pressed again at once.
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_Up, Qt::AltModifier); // already first
        QCOMPARE(t.order(), (QStringList{"A", "B", "C"}));
        QCOMPARE(t.table->rows().first()->id(), a);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // An empty query lists the starred services; a search also finds unstarred ones, by part of
    // the name and without regard to case. The letter "e" is in all three names, so that row shows
    // the order 1, 2, 3 applied to search results too.
    void quickAddFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty: starred only, by sortOrder")
            << "" << QStringList{"Battery", "Screen"} << "";
        QTest::newRow("spaces only count as empty")
            << "   " << QStringList{"Battery", "Screen"} << "";
        QTest::newRow("unstarred found by search") << "clean" << QStringList{"Cleaning"} << "";
        QTest::newRow("capitals and spaces") << "  SCR " << QStringList{"Screen"} << "";
        QTest::newRow("several matches keep the order")
            << "e" << QStringList{"Battery", "Screen", "Cleaning"} << "";
        QTest::newRow("no match: trimmed lower-case query")
            << "  Drone GIMBAL " << QStringList{} << "No saved services match \"drone gimbal\".";
    }
    void quickAddFilter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        // Listed with the orders 2, 3, 1, so a result left in input order would fail.
        const QList<FavoriteService> services = {
            service(QStringLiteral("Screen"), 2, true),
            service(QStringLiteral("Cleaning"), 3, false),
            service(QStringLiteral("Battery"), 1, true),
        };
        QCOMPARE(names(quickAddMatches(services, query)), shown);
        // The text is asked for just when nothing matched; `message` plays no part in the other
        // rows.
        if (shown.isEmpty())
            QCOMPARE(quickAddEmptyText(query), message);
    }

    // Follows the whole path: stars in the settings decide the chips, the search text replaces
    // that choice, and a click on a chip writes a line to the draft.
    void quickAddBarChipsAndHint()
    {
        Items t;
        // The default favourites have some starred: chips, no message.
        QVERIFY(!t.bar->chipNames().isEmpty());
        QCOMPARE(t.bar->messageText(), QString());
        // Unstar everything: the hint.
        for (const FavoriteService& f : t.fx.settings.settings().favorites) {
            if (f.isFavorite)
                t.fx.settings.toggleFavoriteStar(f.id);
        }
        QCOMPARE(t.bar->chipNames(), QStringList());
        QCOMPARE(t.bar->messageText(),
                 QStringLiteral("Star a service in Favorites Manager to pin it here."));
        // Searching finds an unstarred one; clicking its chip adds it and keeps the search.
        const FavoriteService target = t.fx.settings.settings().favorites.first();
        // Capitals and leading spaces check that the bar searches as tolerantly as the filter.
        // Four letters may match several services, so the target has to be among the chips, not
        // the sole one.
        const QString part = target.name.left(4).toUpper();
        t.bar->searchField()->setText(QStringLiteral("  ") + part);
        QVERIFY(t.bar->chipNames().contains(target.name));
        auto* chip = t.bar->findChildren<QAbstractButton*>(QStringLiteral("favoriteChip")).first();
        chip->click();
        QCOMPARE(t.fx.draft.invoice().items.size(), 1);
        // Compared with the chip's own text and not with `target.name`, as the first chip found
        // need not be the target's.
        QCOMPARE(t.fx.draft.invoice().items.first().description, chip->text());
        QCOMPARE(t.bar->searchField()->text(), QStringLiteral("  ") + part);
    }
};

TORV_TEST_CLASS(LineItemTest);

#include "line_items_test.moc"
