/*
 * Builds the bar along the top of the studio page and paints its background and bottom line.
 * Clicks run the functions handed over at construction; the buttons keep their own copies, and an
 * empty function makes a click do nothing. Height depends on width: when the command group wraps,
 * its taller layout passes through the row to heightForWidth(), and the bar grows.
 */
#include "features/invoice/screens/studio_toolbar.h"

#include "core/theme/theme_runtime.h"
#include "ui/common/buttons.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/icon_button.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace torv {
namespace {

constexpr int kPadH = 18;
constexpr int kPadV = 10;

// The button is created without a parent and gets one when its layout takes it in.
IconButton* command(const QString& glyph, const QString& name, const char* objectName,
                    const std::function<void()>& action)
{
    auto* button = new IconButton(glyph, name, ColorRole::Text, IconButtonStyle{18, 18, true});
    button->setObjectName(QLatin1String(objectName));
    // The capture copies the function, since `action` refers to a constructor parameter that is
    // gone by the time of a click. Calling an empty std::function would throw, hence the test.
    QObject::connect(button, &QAbstractButton::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}

} // namespace

StudioToolbar::StudioToolbar(StudioToolbarActions actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("studioToolbar"));
    auto* back = new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"),
                                ColorRole::Text, IconButtonStyle{19, 18, false});
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [action = actions.back] {
        if (action)
            action();
    });
    // Takes the size of TitleMedium but sets its own weight, 700.
    auto* title =
        new ThemedLabel(QStringLiteral("Invoice Studio"),
                        makeFont(textStyleSpec(TextStyle::TitleMedium).size, 700), ColorRole::Text);

    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("toolbarCommands"));
    auto* flow = new FlowLayout(group, 6, 6, Qt::AlignRight);
    flow->addWidget(command(QStringLiteral("receipt_long"), QStringLiteral("Invoices"), "invoices",
                            actions.invoices));
    flow->addWidget(command(QStringLiteral("note_add"), QStringLiteral("New invoice"), "newInvoice",
                            actions.newInvoice));
    flow->addWidget(command(QStringLiteral("content_copy"), QStringLiteral("Duplicate invoice"),
                            "duplicateInvoice", actions.duplicate));
    flow->addWidget(command(QStringLiteral("storefront"), QStringLiteral("Shop profile"),
                            "shopProfile", actions.shopProfile));
    flow->addWidget(command(QStringLiteral("tune"), QStringLiteral("Defaults for new documents"),
                            "documentDefaults", actions.documentDefaults));
    flow->addWidget(command(QStringLiteral("palette"), QStringLiteral("Template & branding"),
                            "templateBranding", actions.templateBranding));
    flow->addWidget(command(QStringLiteral("star_border"), QStringLiteral("Favorite services"),
                            "favoriteServices", actions.favorites));
    // 6 more pixels before the main command.
    auto* gap = new QWidget;
    // Zero pixels wide, yet an item of its own in the flow, so the spacing applies on both sides
    // of it: 6 + 0 + 6 = 12 before the print button instead of 6.
    gap->setFixedSize(0, 1);
    flow->addWidget(gap);
    auto* print = makeButton(QStringLiteral("Print / Save PDF"), ButtonVariant::Filled,
                             QStringLiteral("print"));
    print->setObjectName(QStringLiteral("printSave"));
    print->setIconSize(QSize(17, 17));
    connect(print, &QPushButton::clicked, this, [action = actions.printPreview] {
        if (action)
            action();
    });
    flow->addWidget(print);
    // setSizePolicy() copies the policy, so the height-for-width flag has to be set before that
    // call.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    group->setSizePolicy(policy);

    auto* row = new QHBoxLayout(this);
    // The bottom margin is 11, not 10, because paintEvent() draws the line over the last pixel
    // row; that leaves 10 clear pixels above and below the content.
    row->setContentsMargins(kPadH, kPadV, kPadH, kPadV + 1);
    row->setSpacing(10);
    row->addWidget(back, 0, Qt::AlignVCenter);
    row->addWidget(new GlyphIcon(QStringLiteral("receipt"), 19, ColorRole::PrimaryInk), 0,
                   Qt::AlignVCenter);
    row->addWidget(title, 0, Qt::AlignVCenter);
    m_kindMark = new ThemedLabel(QString(), makeFont(12, 700), ColorRole::SecondaryInk);
    m_kindMark->setObjectName(QStringLiteral("kindMark"));
    // A hidden widget takes no room in the row, so the command group has that width until
    // setKindMark() shows a text.
    m_kindMark->hide();
    row->addWidget(m_kindMark, 0, Qt::AlignVCenter);
    // The sole stretch in the row: the group gets the width left over by the other items, and that
    // width decides where it wraps.
    row->addWidget(group, 1, Qt::AlignVCenter);
    // Fixed keeps a parent layout from stretching the bar beyond the height its width calls for.
    QSizePolicy own(QSizePolicy::Preferred, QSizePolicy::Fixed);
    own.setHeightForWidth(true);
    setSizePolicy(own);
}

// "Estimate" is displayed as "ESTIMATE", while the accessible name keeps the normal spelling for
// screen readers. An empty text hides the mark again.
void StudioToolbar::setKindMark(const QString& text)
{
    m_kindMark->setPlainText(text.toUpper());
    m_kindMark->setAccessibleName(text);
    m_kindMark->setVisible(!text.isEmpty());
}

// Relies on the row installed by the constructor; the total includes that row's margins.
int StudioToolbar::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

// The theme is looked up at each paint, so a repaint is enough to pick up changed colors. The line
// goes on after the fill, which would otherwise cover it.
void StudioToolbar::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.fillRect(rect(), theme.color(ColorRole::Surface));
    p.fillRect(QRect(0, height() - 1, width(), 1), theme.color(ColorRole::Outline));
}

} // namespace torv
