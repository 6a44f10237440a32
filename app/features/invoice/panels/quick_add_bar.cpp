/*
 * Shows saved services as clickable chips and rebuilds the whole row when the search text, the
 * settings or the invoice's currency changes. Each of these leads to refresh(), which filters the
 * favourites, replaces the chips in the flow layout and shows either the chips or a message. The
 * chips are not listed anywhere but in the layout, so the names are read back from its widgets.
 * The currency last used is stored as a dynamic property, which lets other draft changes pass
 * without a rebuild.
 */
#include "features/invoice/panels/quick_add_bar.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/panels/quick_add_filter.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace torv {
namespace {

// Used for both measuring and painting a chip, so a changed size moves the two together.
struct ChipStyle {
    qreal padH = 12;
    qreal padV = 8;
    qreal icon = 14;
    qreal gap = 6;
    qreal nameSize = 12.5;
    qreal priceSize = 11.5;
};

// One saved service: add icon, name and default price in a rounded amber pill.
class FavoriteChip final : public QAbstractButton {
public:
    FavoriteChip(const QString& name, const QString& price)
        : m_price(price)
    {
        setText(name);
        setObjectName(QStringLiteral("favoriteChip"));
        setAccessibleName(QStringLiteral("Add %1").arg(name));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        // Measured once, so the name must already be set and the price initialised. A chip never
        // changes its text afterwards; refresh() builds a new one instead.
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const ChipStyle s;
        // Adds up the same steps paintEvent() walks from left to right. The fixed parts come to 12
        // + 14 + 6 + 6 + 12 = 50, so texts 60.3 and 30.2 wide give 140.5, rounded up to 141 to
        // keep the price from being cut.
        const qreal w = s.padH + s.icon + s.gap + textWidth(nameFont(), text()) + s.gap +
                        textWidth(priceFont(), m_price) + s.padH;
        // The icon sets a lower limit: with a font under 14 high the chip is still 8 * 2 + 14 = 30
        // high.
        const qreal h = s.padV * 2 + std::max<qreal>(s.icon, QFontMetricsF(nameFont()).height());
        return {int(std::ceil(w)), int(std::ceil(h))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TorvTheme& theme = currentTheme();
        const ChipStyle s;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const qreal radius = box.height() / 2;
        paintRoundedBox(p, box, radius, withOpacity(theme.color(ColorRole::Primary), 0.20));
        const InteractionStyle& tint = theme.styles().interaction;
        // The first match wins, so a pressed chip under the mouse gets the pressed tint alone.
        const qreal overlay = isDown()       ? tint.pressedOpacity
                              : underMouse() ? tint.hoverOpacity * 2
                              : hasFocus()   ? tint.focusOpacity * 2
                                             : 0;
        if (overlay > 0)
            paintRoundedBox(p, box, radius, withOpacity(theme.color(ColorRole::Primary), overlay));
        // Drawn apart from the tint, because hover or press replaces the focus tint and keyboard
        // focus must still show.
        if (hasFocus())
            paintRoundedBox(p, box, radius, Qt::transparent, theme.color(ColorRole::PrimaryInk), 1);
        const qreal cy = box.height() / 2;
        // Moves by the same widths and gaps as sizeHint(); a part added here has to be added there
        // too.
        qreal x = s.padH;
        const QColor ink = theme.color(ColorRole::PrimaryInk);
        MaterialIcons::paint(p, QRectF(x, cy - s.icon / 2, s.icon, s.icon), QStringLiteral("add"),
                             ink);
        x += s.icon + s.gap;
        drawTextCentredY(p, x, cy, nameFont(), theme.color(ColorRole::Text), text());
        x += textWidth(nameFont(), text()) + s.gap;
        drawTextCentredY(p, x, cy, priceFont(), withOpacity(ink, 0.85), m_price);
    }

private:
    static QFont nameFont() { return makeFont(ChipStyle{}.nameSize, 600); }
    static QFont priceFont() { return makeFont(ChipStyle{}.priceSize, 500); }

    QString m_price;
};

} // namespace

QuickAddFavoritesBar::QuickAddFavoritesBar(StudioControllers controllers, QWidget* parent)
    : QWidget(parent)
    , m_ctl(controllers)
    , m_search(new QLineEdit)
    , m_chips(new QWidget)
    , m_flow(new FlowLayout(m_chips, 8, 8))
    , m_message(new ThemedLabel(QString(), makeFont(11.5, 400), ColorRole::Muted))
{
    setObjectName(QStringLiteral("quickAdd"));
    m_search->setObjectName(QStringLiteral("quickAddSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search saved services…"));
    m_search->setAccessibleName(QStringLiteral("Search saved services"));
    m_search->setFont(makeFont(12.5, 400));
    m_search->setFixedHeight(30);
    m_search->addAction(MaterialIcons::icon(QStringLiteral("search"), ColorRole::Muted),
                        QLineEdit::LeadingPosition);
    m_message->setObjectName(QStringLiteral("quickAddMessage"));
    // The message repeats the search text, so plain text keeps typed markup from being
    // interpreted.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new GlyphIcon(QStringLiteral("bolt"), 15, ColorRole::PrimaryInk));
    const TextStyleSpec& label = textStyleSpec(TextStyle::LabelSmall);
    top->addWidget(new ThemedLabel(QStringLiteral("QUICK ADD"),
                                   makeFont(label.size, label.weight, 1.1), ColorRole::Muted));
    top->addWidget(m_search, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(top);
    column->addWidget(m_chips);
    column->addWidget(m_message);

    connect(m_search, &QLineEdit::textChanged, this, &QuickAddFavoritesBar::refresh);
    connect(&m_ctl.settings, &InvoiceSettingsController::changed, this,
            &QuickAddFavoritesBar::refresh);
    // Chip prices are in the invoice's currency.
    connect(&m_ctl.draft, &InvoiceDraftController::changed, this, [this] {
        if (m_ctl.draft.invoice().currencyCode != property("currency").toString())
            refresh();
    });
    // Fills the first chips and sets the "currency" property that the draft handler compares
    // against.
    refresh();
}

QStringList QuickAddFavoritesBar::chipNames() const
{
    QStringList names;
    for (int i = 0; i < m_flow->count(); ++i) {
        // Casts to QAbstractButton because FavoriteChip has no Q_OBJECT macro, which qobject_cast
        // needs in its target type.
        if (auto* chip = qobject_cast<QAbstractButton*>(m_flow->itemAt(i)->widget()))
            names.append(chip->text());
    }
    return names;
}

QString QuickAddFavoritesBar::messageText() const
{
    // isHidden() reports what refresh() set on the label itself, so the text is right even before
    // the bar is on screen, when isVisible() would still be false.
    return m_message->isHidden() ? QString() : m_message->plainText();
}

void QuickAddFavoritesBar::refresh()
{
    const QString currency = m_ctl.draft.invoice().currencyCode;
    setProperty("currency", currency);
    const QList<FavoriteService> shown =
        quickAddMatches(m_ctl.settings.settings().favorites, m_search->text());
    // Taking an item out of the layout does not delete its widget, so the chip and the item are
    // each deleted; otherwise old chips would stay as children of m_chips.
    while (QLayoutItem* item = m_flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FavoriteService& service : shown) {
        auto* chip =
            new FavoriteChip(service.name, MoneyFormatter::format(service.defaultPrice, currency));
        // The service is captured by value because `shown` ends with this call, while the chip can
        // be clicked much later.
        connect(chip, &QAbstractButton::clicked, this,
                [this, service] { m_ctl.draft.addFavoriteAsLineItem(service); });
        m_flow->addWidget(chip);
    }
    // Exactly one of the two is visible: the chips, or the message explaining why there are none.
    m_chips->setVisible(!shown.isEmpty());
    m_message->setVisible(shown.isEmpty());
    if (shown.isEmpty())
        m_message->setPlainText(quickAddEmptyText(m_search->text()));
}

} // namespace torv
