/*
 * Turns a glyph name into a drawing: the name is looked up in one static table, and the code point
 * found there is rendered with the icon font, either filled as text or stroked as a contour. Both
 * painters skip a name that has no row before they touch the painter or load fonts. Icons go the
 * same way, through an engine that stores only a name and a role and repeats the colour lookup,
 * table lookup and drawing on every request. No rendered glyph is kept here between calls.
 */
#include "core/theme/material_icons.h"

#include "core/theme/app_fonts.h"
#include "core/theme/theme_runtime.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace torv::MaterialIcons {

namespace {

// Glyph name → code point of the Material Icons font, for the glyphs the app uses.
const QHash<QString, char32_t>& table()
{
    // Built once, on the first call, and shared by every lookup afterwards. Row order has no
    // effect, since names() sorts its result, but names must be unique: a second row with the same
    // name would replace the first.
    static const QHash<QString, char32_t> glyphs = {
        {QStringLiteral("add"), 0xe145},
        {QStringLiteral("zoom_in"), 0xe8ff},
        {QStringLiteral("zoom_out"), 0xe900},
        {QStringLiteral("add_photo_alternate"), 0xe43e},
        {QStringLiteral("android"), 0xe859},
        {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("arrow_forward"), 0xe5c8},
        {QStringLiteral("auto_awesome"), 0xe65f},
        {QStringLiteral("battery_charging_full"), 0xe1a3},
        {QStringLiteral("blender"), 0xefe3},
        {QStringLiteral("bolt"), 0xea0b},
        {QStringLiteral("broken_image"), 0xe3ad},
        {QStringLiteral("build"), 0xe869},
        {QStringLiteral("calculate"), 0xea5f},
        {QStringLiteral("calendar_today"), 0xe935},
        {QStringLiteral("camera_alt"), 0xe3b0},
        {QStringLiteral("cast"), 0xe307},
        {QStringLiteral("chat_bubble_outline"), 0xe0cb},
        {QStringLiteral("check"), 0xe5ca},
        {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("checklist"), 0xe6b1},
        {QStringLiteral("chevron_left"), 0xe5cb},
        {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("cleaning_services"), 0xf0ff},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("cloud_done"), 0xe2bf},
        {QStringLiteral("cloud_download"), 0xe2c0},
        {QStringLiteral("cloud_off"), 0xe2c1},
        {QStringLiteral("content_copy"), 0xe14d},
        {QStringLiteral("crop_square"), 0xe3c6},
        {QStringLiteral("dark_mode"), 0xe51c},
        {QStringLiteral("delete"), 0xe872},
        {QStringLiteral("delete_outline"), 0xe92e},
        {QStringLiteral("description"), 0xe873},
        {QStringLiteral("devices"), 0xe1b1},
        {QStringLiteral("devices_other"), 0xe337},
        {QStringLiteral("download"), 0xf090},
        {QStringLiteral("drag_indicator"), 0xe945},
        {QStringLiteral("drive_file_move"), 0xe675},
        {QStringLiteral("earbuds"), 0xf003},
        {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("format_list_bulleted"), 0xe241},
        {QStringLiteral("format_list_numbered"), 0xe242},
        {QStringLiteral("filter_none"), 0xe3e0},
        {QStringLiteral("flag"), 0xe153},
        {QStringLiteral("flight"), 0xe539},
        {QStringLiteral("gamepad"), 0xe30f},
        {QStringLiteral("handyman"), 0xf10b},
        {QStringLiteral("headphones"), 0xf01f},
        {QStringLiteral("hearing"), 0xe023},
        {QStringLiteral("history"), 0xe889},
        {QStringLiteral("image"), 0xe3f4},
        {QStringLiteral("image_not_supported"), 0xf116},
        {QStringLiteral("info"), 0xe88e},
        {QStringLiteral("keyboard"), 0xe312},
        {QStringLiteral("laptop"), 0xe31e},
        {QStringLiteral("laptop_mac"), 0xe320},
        {QStringLiteral("laptop_windows"), 0xe321},
        {QStringLiteral("light_mode"), 0xe518},
        {QStringLiteral("local_offer"), 0xe54e},
        {QStringLiteral("lock"), 0xe897},
        {QStringLiteral("lock_outline"), 0xe899},
        {QStringLiteral("logout"), 0xe9ba},
        {QStringLiteral("mail"), 0xe158},
        {QStringLiteral("memory"), 0xe322},
        {QStringLiteral("menu_book"), 0xea19},
        {QStringLiteral("mic"), 0xe029},
        {QStringLiteral("minimize"), 0xe931},
        {QStringLiteral("monitor_heart"), 0xeaa2},
        {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("mouse"), 0xe323},
        {QStringLiteral("music_note"), 0xe405},
        {QStringLiteral("note_add"), 0xe89c},
        {QStringLiteral("notes"), 0xe26c},
        {QStringLiteral("palette"), 0xe40a},
        {QStringLiteral("pause"), 0xe034},
        {QStringLiteral("payments"), 0xef63},
        {QStringLiteral("percent"), 0xeb58},
        {QStringLiteral("person"), 0xe7fd},
        {QStringLiteral("person_outline"), 0xe7ff},
        {QStringLiteral("phone"), 0xe0cd},
        {QStringLiteral("phone_iphone"), 0xe325},
        {QStringLiteral("photo_camera"), 0xe412},
        {QStringLiteral("picture_as_pdf"), 0xe415},
        {QStringLiteral("play_arrow"), 0xe037},
        {QStringLiteral("print"), 0xe8ad},
        {QStringLiteral("public"), 0xe80b},
        {QStringLiteral("receipt"), 0xe8b0},
        {QStringLiteral("receipt_long"), 0xef6e},
        {QStringLiteral("record_voice_over"), 0xe91f},
        {QStringLiteral("refresh"), 0xe5d5},
        {QStringLiteral("radio_button_unchecked"), 0xe836},
        {QStringLiteral("remove"), 0xe15b},
        {QStringLiteral("router"), 0xe328},
        {QStringLiteral("save"), 0xe161},
        {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("send"), 0xe163},
        {QStringLiteral("sensors"), 0xe51e},
        {QStringLiteral("settings"), 0xe8b8},
        {QStringLiteral("smartphone"), 0xe32c},
        {QStringLiteral("speaker"), 0xe32d},
        {QStringLiteral("sports_esports"), 0xea28},
        {QStringLiteral("star"), 0xe838},
        {QStringLiteral("star_border"), 0xe83a},
        {QStringLiteral("stop"), 0xe047},
        {QStringLiteral("storage"), 0xe1db},
        {QStringLiteral("storefront"), 0xea12},
        {QStringLiteral("straighten"), 0xe41c},
        {QStringLiteral("system_update"), 0xe62a},
        {QStringLiteral("tablet"), 0xe32f},
        {QStringLiteral("tablet_mac"), 0xe331},
        {QStringLiteral("tune"), 0xe429},
        {QStringLiteral("tv"), 0xe333},
        {QStringLiteral("update"), 0xe923},
        {QStringLiteral("verified"), 0xef76},
        {QStringLiteral("videocam"), 0xe04b},
        {QStringLiteral("videogame_asset"), 0xe338},
        {QStringLiteral("view_in_ar"), 0xe9fe},
        {QStringLiteral("visibility"), 0xe8f4},
        {QStringLiteral("visibility_off"), 0xe8f5},
        {QStringLiteral("volume_up"), 0xe050},
        {QStringLiteral("warning"), 0xe002},
        {QStringLiteral("warning_amber"), 0xf083},
        {QStringLiteral("watch"), 0xe334},
        {QStringLiteral("wifi_off"), 0xe648},
    };
    return glyphs;
}

// Paints the glyph in its role's colour of the theme current at paint time.
class GlyphEngine final : public QIconEngine {
public:
    // The name is not checked here, so an engine for an unknown name is valid and simply draws
    // nothing.
    GlyphEngine(QString name, ColorRole role)
        : m_name(std::move(name))
        , m_role(role)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor colour = currentTheme().color(m_role);
        // Only the disabled mode looks different; active and selected icons use the plain role
        // colour. The factor multiplies the role's own alpha instead of replacing it, so a colour
        // at 0.5 drops to 0.2.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4f);
        // The glyph needs a square, so the shorter side decides and the rest is split evenly: a 40
        // × 24 rectangle gives a 24 × 24 box starting 8 pixels from the left.
        const int side = qMin(rect.width(), rect.height());
        QRectF box(0, 0, side, side);
        // The centre is taken from a QRectF because QRect::center() works on whole pixels: for a
        // side of 24 at the origin it gives 11, where the true middle is 12.
        box.moveCenter(QRectF(rect).center());
        // The namespace qualifier is needed, as a bare paint would find this class's own member
        // and not the free function.
        MaterialIcons::paint(*painter, box, m_name, colour);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new QPixmap holds undefined pixels, and the glyph covers only some of them, so the
        // rest must be cleared first.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // Goes through the same painting as the direct route, so both give the same centring,
        // dimming and colour.
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

    // QIcon asks for a copy when it detaches from a shared icon; the caller owns the new engine.
    QIconEngine* clone() const override { return new GlyphEngine(m_name, m_role); }
    QString key() const override { return QStringLiteral("torv-material-glyph"); }

private:
    QString m_name;
    ColorRole m_role;
};

} // namespace

// Matching is exact and case-sensitive: "zoom_in" gives 0xe8ff, "Zoom_In" gives nothing.
std::optional<char32_t> codePoint(const QString& name)
{
    const auto it = table().constFind(name);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

QStringList names()
{
    QStringList all = table().keys();
    // A QHash returns its keys in no dependable order, so sorting is what makes the list stable
    // from run to run.
    all.sort();
    return all;
}

void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& colour)
{
    const auto cp = codePoint(name);
    if (!cp)
        return;
    loadAppFonts(); // the glyphs live in the shipped icon font
    // The family name is empty until the fonts are loaded, so this must stay after loadAppFonts().
    QFont font(iconFontFamily());
    // Height alone sets the glyph size; the width only affects centring. QFont takes whole pixel
    // sizes above zero, so 23.6 becomes 24 and 0.3 is raised to 1.
    font.setPixelSize(qMax(1, qRound(box.height())));
    // Hinting would bend the outlines towards the pixel grid and distort small icons.
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    // The length of 1 is required because the pointer leads to a single code point, not to a
    // terminated string.
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&*cp, 1));
    painter.restore();
}

void paintOutline(QPainter& painter, const QRectF& box, const QString& name, const QColor& colour,
                  qreal stroke)
{
    // The lookup and font setup match paint() and have to stay in step with it, or the outlined
    // and solid forms would differ in size.
    const auto cp = codePoint(name);
    if (!cp)
        return;
    loadAppFonts();
    QFont font(iconFontFamily());
    font.setPixelSize(qMax(1, qRound(box.height())));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString text = QString::fromUcs4(&*cp, 1);
    // Placed as paint() places the solid glyph: centred in the box.
    const QFontMetricsF fm(font);
    // addText() expects the left end of the baseline, not a top corner, hence the added ascent.
    // With a 24 × 24 box at the origin, an advance of 20, a height of 28 and an ascent of 22, the
    // origin is (2, 20).
    const QPointF origin(box.left() + (box.width() - fm.horizontalAdvance(text)) / 2,
                         box.top() + (box.height() - fm.height()) / 2 + fm.ascent());
    QPainterPath path;
    path.addText(origin, font, text);
    painter.save();
    // The glyph is a path by now, so shape antialiasing applies here and not the text hint used in
    // paint().
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the contour, so half its width falls outside the solid shape: a
    // stroke of 2 adds 1 pixel all round. The inside stays unfilled.
    painter.strokePath(path, QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

// QIcon takes ownership of the engine, so nothing has to delete it here.
QIcon icon(const QString& name, ColorRole role) { return QIcon(new GlyphEngine(name, role)); }

} // namespace torv::MaterialIcons
