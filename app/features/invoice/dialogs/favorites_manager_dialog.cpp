/*
 * Lists the saved services and passes each action on them to the settings controller. The row
 * buttons never alter the list themselves: star and delete change the settings, add and edit open
 * the editor on the same settings, and the controller's changed signal then leads to rebuild().
 * That method throws away all rows and makes them again from the settings, so it also has to carry
 * the keyboard focus over and renew the Tab order.
 */
#include "features/invoice/dialogs/favorites_manager_dialog.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/dialogs/favorite_editor_dialog.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/elided_label.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace torv {
namespace {

// One saved service: star, name, price, tax mark, edit and delete.
class FavoriteRow : public QWidget {
public:
    FavoriteRow(const FavoriteService& service, const QString& currency, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("favoriteRow"));
        // rebuild() reads this property and the buttons' object names to find the focused button
        // again, so both have to stay in step with it.
        setProperty("serviceId", service.id);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12 - 6, 8 - 6, 12 - 6, 8 - 6); // the buttons' own 6-pixel halo
        row->setSpacing(6);
        star = new GlyphButton(
            service.isFavorite ? QStringLiteral("star") : QStringLiteral("star_border"), 18,
            service.isFavorite ? ColorRole::PrimaryInk : ColorRole::Muted,
            service.isFavorite ? tr("Remove from Quick Add") : tr("Show in Quick Add"));
        star->setObjectName(QStringLiteral("star"));
        row->addWidget(star);
        auto* name = new ElidedLabel(service.name, makeFont(13.5, 600), ColorRole::Text);
        name->setObjectName(QStringLiteral("name"));
        name->setMinimumWidth(40);
        // The name alone stretches. In a narrow row it is cut short, down to 40 pixels, while
        // price and buttons keep their room.
        row->addWidget(name, 1);
        auto* price = new ThemedLabel(MoneyFormatter::format(service.defaultPrice, currency),
                                      makeFont(12.5, 400), ColorRole::Text);
        price->setObjectName(QStringLiteral("price"));
        row->addWidget(price);
        const QString mark = FavoritesManagerDialog::taxMark(service.defaultTaxPercent);
        if (!mark.isEmpty()) {
            row->addSpacing(2);
            auto* tax = new ThemedLabel(mark, makeFont(11, 400), ColorRole::Muted);
            tax->setObjectName(QStringLiteral("taxMark"));
            row->addWidget(tax);
        }
        row->addSpacing(2);
        edit = new GlyphButton(QStringLiteral("edit"), 16, ColorRole::Muted, tr("Edit"));
        edit->setObjectName(QStringLiteral("edit"));
        row->addWidget(edit);
        remove = new GlyphButton(QStringLiteral("delete_outline"), 16, ColorRole::ErrorInk,
                                 tr("Delete"));
        remove->setObjectName(QStringLiteral("delete"));
        row->addWidget(remove);
    }

    GlyphButton* star;
    GlyphButton* edit;
    GlyphButton* remove;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        // The colour is looked up at each paint, so a repaint picks up the current theme.
        painter.fillPath(shape, currentTheme().color(ColorRole::SurfaceVariant));
    }
};

} // namespace

FavoritesManagerDialog::FavoritesManagerDialog(InvoiceSettingsController& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("favoritesManager"));
    setModal(true);
    setMaximumSize(520, 620);
    // The function takes ownership of the editor it is given. Here exec() blocks until the editor
    // closes, and the delete keeps closed editors from piling up as children of this dialog.
    m_openEditor = [](QDialog* editor) {
        editor->exec();
        delete editor;
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);
    outer->addWidget(
        makeDialogTitleRow(QStringLiteral("star_border"), tr("Favorite services"), this));
    outer->addSpacing(4);
    outer->addWidget(
        new ThemedLabel(tr("Starred items appear in the Quick Add bar on every invoice."),
                        makeFont(12, 400), ColorRole::Muted));
    outer->addSpacing(10);

    // The order of the pages matters: rebuild() picks index 0 for the empty text and 1 for the
    // list.
    m_stack = new QStackedWidget;
    auto* empty =
        new ThemedLabel(tr("No saved services yet."), makeFont(13, 400), ColorRole::Muted);
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(empty);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("favoritesList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    scroll->setWidget(m_list);
    m_stack->addWidget(scroll);
    outer->addWidget(m_stack, 1);

    outer->addSpacing(10);
    auto* add = makeButton(tr("Add service"), ButtonVariant::Outlined, QStringLiteral("add"));
    add->setObjectName(QStringLiteral("addService"));
    outer->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] { showEditor(std::nullopt); });

    // Changes made in an editor opened from here arrive this way too, while that editor may still
    // be open.
    connect(&m_settings, &InvoiceSettingsController::changed, this,
            &FavoritesManagerDialog::rebuild);
    rebuild();
    resize(fitOnScreen(parentWidget(), QSize(520, 560)));
}

QString FavoritesManagerDialog::taxMark(double percent)
{
    // Written as a negated test so that NaN gives no mark either, along with zero and negative
    // rates.
    if (!(percent > 0))
        return {};
    // Rounded to a whole number for display only, halves away from zero: 19 gives "+19%" and 7.5
    // gives "+8%".
    return QStringLiteral("+%1%").arg(static_cast<qint64>(std::round(percent)));
}

void FavoritesManagerDialog::showEditor(const std::optional<FavoriteService>& service)
{
    m_openEditor(new FavoriteEditorDialog(m_settings, service, this));
}

void FavoritesManagerDialog::rebuild()
{
    // Keeps keyboard focus on the same button of the same service across the rebuild.
    QString focusId;
    QString focusButton;
    // Read before the old rows are hidden, since hiding a focused button moves the focus
    // elsewhere. Focus outside the list leaves both strings empty, and then no button matches
    // below.
    if (QWidget* focused = focusWidget(); focused && m_list->isAncestorOf(focused)) {
        focusButton = focused->objectName();
        if (QWidget* row = focused->parentWidget())
            focusId = row->property("serviceId").toString();
    }

    // Later, not now: the change may come from a click on one of these rows' buttons.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Taking an item out of the layout leaves its widget a visible child of the list, so
            // the old row is hidden now and would otherwise show among the new ones until it is
            // deleted.
            old->hide();
            old->deleteLater();
        }
        // The layout item is ours once taken. The closing stretch is an item without a widget and
        // needs only this.
        delete item;
    }
    const InvoiceSettings& settings = m_settings.settings();
    QList<FavoriteService> services = settings.favorites;
    // Sorts a copy, so the stored order stays as it is. Services with equal sortOrder keep their
    // stored sequence: orders 2, 1, 1 show the two 1s as stored, then the 2.
    std::stable_sort(services.begin(), services.end(),
                     [](const FavoriteService& a, const FavoriteService& b) {
                         return a.sortOrder < b.sortOrder;
                     });
    m_stack->setCurrentIndex(services.isEmpty() ? 0 : 1);
    QWidget* previous = nullptr;
    for (const FavoriteService& service : services) {
        auto* row = new FavoriteRow(service, settings.currencyCode, m_list);
        // The handlers outlive this loop and its local list, so they capture copies of the id or
        // the service, not references. The copy handed to the editor is renewed with the row at
        // the next change.
        const QString id = service.id;
        connect(row->star, &QAbstractButton::clicked, this,
                [this, id] { m_settings.toggleFavoriteStar(id); });
        connect(row->edit, &QAbstractButton::clicked, this,
                [this, service] { showEditor(service); });
        connect(row->remove, &QAbstractButton::clicked, this,
                [this, id] { m_settings.deleteFavorite(id); });
        m_rows->addWidget(row);
        row->show(); // at once, not a frame later: the list never flashes empty
        for (QWidget* button : {static_cast<QWidget*>(row->star), static_cast<QWidget*>(row->edit),
                                static_cast<QWidget*>(row->remove)}) {
            if (previous)
                setTabOrder(previous, button);
            previous = button;
            // When the focused service was deleted, no id matches and no new button takes the
            // focus.
            if (id == focusId && button->objectName() == focusButton)
                button->setFocus();
        }
    }
    // Takes up the spare height so that a few rows stay at the top. It is removed with the rows at
    // the next rebuild, hence added each time.
    m_rows->addStretch(1);
}

} // namespace torv
