/*
 * Draws the home screen's search box and turns what happens in it into three signals: text
 * changed, submitted, highlight moved. The outer widget paints glow, box and border itself, while
 * a frameless, transparent line edit and the arrow button sit inside it in a row layout. An event
 * filter on the line edit sees the arrow keys and Esc before the edit does. Return and the arrow
 * button end in the same signal. Nothing is searched here; the owner listens to the signals.
 */
#include "features/home/hero_search_field.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/paint_helpers.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace torv {
namespace {

// Shared by the constructor, the size hint and both paint methods, so layout and painting agree.
// `height` is the box alone; the widget adds the glow above and below it: 64 + 2 * 14 = 92.
struct HeroFieldStyle {
    int glow = 14; // room around the box for the glow
    int height = 64;
    qreal radius = 16;
    qreal textSize = 16;
    qreal searchIcon = 22;
    int paddingLeft = 18;
    int paddingRight = 10;
    int iconGap = 12;
    int arrowSide = 44;
    qreal arrowIcon = 22;
    qreal arrowRadius = 12;
    qreal glowOpacity = 0.10;
    qreal borderOpacity = 0.35;
};

// The amber square with the arrow that starts the teardown.
class ArrowButton : public QAbstractButton {
public:
    ArrowButton()
    {
        setObjectName(QStringLiteral("startTeardown"));
        setToolTip(QStringLiteral("Start teardown"));
        setAccessibleName(QStringLiteral("Start teardown"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        const HeroFieldStyle s;
        setFixedSize(s.arrowSide, s.arrowSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const HeroFieldStyle s;
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme.color(ColorRole::Primary);
        // Pressed is tested first, because the pointer is normally over the button while it is
        // held down and the hover shade would win.
        if (isDown())
            fill = fill.darker(112);
        else if (underMouse())
            fill = fill.lighter(106);
        paintRoundedBox(p, rect(), s.arrowRadius, fill);
        // The ring is inset by 1 and its radius is cut by 1, so it stays parallel to the button's
        // edge.
        if (hasFocus())
            paintRoundedBox(p, QRectF(rect()).adjusted(1, 1, -1, -1), s.arrowRadius - 1, {},
                            theme.color(ColorRole::OnPrimary), 2);
        const qreal g = s.arrowIcon;
        MaterialIcons::paint(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g),
                             QStringLiteral("arrow_forward"), theme.color(ColorRole::OnPrimary));
    }
};

} // namespace

HeroSearchField::HeroSearchField(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit)
    , m_arrow(new ArrowButton)
{
    const HeroFieldStyle s;
    setObjectName(QStringLiteral("heroSearch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(s.glow + s.paddingLeft, s.glow, s.glow + s.paddingRight, s.glow);
    row->setSpacing(s.iconGap);
    row->addWidget(new GlyphIcon(QStringLiteral("search"), s.searchIcon, ColorRole::Muted));
    m_edit->setObjectName(QStringLiteral("searchField"));
    m_edit->setFrame(false);
    m_edit->setFont(makeFont(s.textSize, 400));
    m_edit->setPlaceholderText(QStringLiteral("e.g. iPhone 13 Pro, MacBook Air M1, Galaxy S21…"));
    m_edit->setAccessibleName(QStringLiteral("Search the teardown library"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The box around the field is painted here; the input itself draws no frame of its own.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    // Edit and button were made without a parent; the layout hands both to this widget, which then
    // owns them. Only the edit has a stretch factor, so it takes the spare width.
    row->addWidget(m_edit, 1);
    row->addWidget(m_arrow);
    setFixedHeight(s.height + 2 * s.glow);

    connect(m_edit, &QLineEdit::textChanged, this, &HeroSearchField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &HeroSearchField::submitted);
    connect(m_arrow, &QAbstractButton::clicked, this, &HeroSearchField::submitted);
    // A theme change may bring another palette, so the transparent base is put back. With m_edit
    // as the context object the connection ends together with the edit.
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, m_edit, [this] {
        QPalette p = m_edit->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        m_edit->setPalette(p);
    });
}

QSize HeroSearchField::sizeHint() const
{
    const HeroFieldStyle s;
    return {480, s.height + 2 * s.glow};
}

void HeroSearchField::paintEvent(QPaintEvent*)
{
    const HeroFieldStyle s;
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(s.glow, s.glow, -s.glow, -s.glow);
    // A soft glow: rings fading out around the box.
    const QColor amber = theme.color(ColorRole::Primary);
    // The boxes overlap, so their faint tints add up towards the field. With a glow of 14, i runs
    // 14, 12 … 2: the outermost has t = 0 and is invisible, the innermost has t = 0.857 and an
    // opacity of 0.10 * 0.735 / 3, about 0.024.
    for (int i = s.glow; i > 0; i -= 2) {
        const qreal t = 1.0 - qreal(i) / s.glow;
        paintRoundedBox(p, box.adjusted(-i, -i, i, i), s.radius + i,
                        withOpacity(amber, s.glowOpacity * t * t / 3));
    }
    const bool focused = m_edit->hasFocus();
    // Moving the edges half a pixel inward puts a 1-pixel border on pixel centres, so it is drawn
    // sharp.
    paintRoundedBox(p, box.adjusted(0.5, 0.5, -0.5, -0.5), s.radius,
                    theme.color(ColorRole::Surface),
                    withOpacity(amber, focused ? 0.9 : s.borderOpacity), focused ? 1.6 : 1);
}

bool HeroSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // The border depends on the edit's focus, but the edit is a separate widget, so this one asks
    // for its own repaint. The event then falls through to the next test and still reaches the
    // edit.
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up: Q_EMIT highlightMoved(-1); return true;
    case Qt::Key_Down: Q_EMIT highlightMoved(1); return true;
    case Qt::Key_Escape:
        if (m_edit->text().isEmpty())
            return false;
        // clear() emits textChanged, so the search resets on the same path as when the user
        // deletes the text.
        m_edit->clear();
        return true;
    default: return false;
    }
}

} // namespace torv
