// The studio's dialogs over settings of the tool's own (in memory, logo in a temporary
// folder): shop profile without and with a logo, the favourites manager full and empty, and
// the service editor.
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/dialogs/favorite_editor_dialog.h"
#include "features/invoice/dialogs/favorites_manager_dialog.h"
#include "features/invoice/dialogs/pdf_pages_preview.h"
#include "features/invoice/dialogs/shop_profile_dialog.h"
#include "features/invoice/dialogs/template_customizer_dialog.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace torv {
namespace {

// The studio's state for one picture; lives as long as the dialog it is adopted by.
class ShotStudio : public QObject {
public:
    explicit ShotStudio(PreferencesStore& preferences)
        : storage(preferences, dir.path())
        , settings(storage)
        , draft(storage, settings)
    {
    }
    QWidget* adopt(QWidget* dialog)
    {
        setParent(dialog);
        return dialog;
    }
    // A two-colour badge as the shop's logo, imported as the app imports one.
    void importLogo()
    {
        QImage logo(360, 240, QImage::Format_ARGB32);
        logo.fill(QColor(0x0D, 0x94, 0x88));
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xF5, 0xA5, 0x24));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(110, 50, 140, 140));
        painter.end();
        const QString path = dir.filePath(QStringLiteral("badge.png"));
        logo.save(path);
        settings.setLogo(path);
    }
    void fillShop()
    {
        settings.updateShop(settings.settings().shop.copyWith([](ShopProfile& s) {
            s.businessName = QStringLiteral("Volt & Screw Repairs");
            s.address = QStringLiteral("14 Harbour Lane\nPortside");
            s.phone = QStringLiteral("+1 555 0142");
            s.email = QStringLiteral("desk@voltscrew.example");
            s.website = QStringLiteral("voltscrew.example");
        }));
    }

    QTemporaryDir dir;
    InvoiceStorage storage;
    InvoiceSettingsController settings;
    InvoiceDraftController draft;
};

QWidget* shopProfile(ShotContext& context, bool withLogo)
{
    auto* studio = new ShotStudio(context.preferences);
    if (withLogo) {
        studio->fillShop();
        studio->importLogo();
    }
    return studio->adopt(new ShopProfileDialog(studio->settings));
}

const ShotRegistration shopEmpty(ShotKind::Sheet, "shop-profile-empty",
                                 "shop profile dialog, nothing filled in, no logo",
                                 [](ShotContext& context) { return shopProfile(context, false); });

const ShotRegistration shopLogo(ShotKind::Sheet, "shop-profile-logo",
                                "shop profile dialog with details and a logo",
                                [](ShotContext& context) { return shopProfile(context, true); });

const ShotRegistration favourites(
    ShotKind::Sheet, "favorites-list",
    "favourites manager: the default services, starred and unstarred, one with tax",
    [](ShotContext& context) -> QWidget* {
        auto* studio = new ShotStudio(context.preferences);
        studio->settings.addFavorite(QStringLiteral("Charging port replacement with a long name"),
                                     Money::ofMinor(6450), 15, false);
        return studio->adopt(new FavoritesManagerDialog(studio->settings));
    });

const ShotRegistration
    favouritesEmpty(ShotKind::Sheet, "favorites-empty", "favourites manager without services",
                    [](ShotContext& context) -> QWidget* {
                        auto* studio = new ShotStudio(context.preferences);
                        for (const FavoriteService& service : studio->settings.settings().favorites)
                            studio->settings.deleteFavorite(service.id);
                        return studio->adopt(new FavoritesManagerDialog(studio->settings));
                    });

const ShotRegistration
    editorEdit(ShotKind::Sheet, "favorite-editor",
               "service editor for an existing service with tax",
               [](ShotContext& context) -> QWidget* {
                   auto* studio = new ShotStudio(context.preferences);
                   const FavoriteService service = studio->settings.addFavorite(
                       QStringLiteral("Battery swap"), Money::ofMinor(4999), 7.5, true);
                   return studio->adopt(new FavoriteEditorDialog(studio->settings, service));
               });

const ShotRegistration
    editorAdd(ShotKind::Sheet, "favorite-editor-add", "service editor for a new service",
              [](ShotContext& context) -> QWidget* {
                  auto* studio = new ShotStudio(context.preferences);
                  return studio->adopt(new FavoriteEditorDialog(studio->settings, std::nullopt));
              });

const ShotRegistration customizer(
    ShotKind::Sheet, "template-customizer", "template customizer with its first preview",
    [](ShotContext& context) -> QWidget* {
        auto* studio = new ShotStudio(context.preferences);
        studio->fillShop();
        auto* dialog = new TemplateCustomizerDialog(studio->settings, studio->draft);
        waitUntil(
            [dialog] { return dialog->preview()->state() != PdfPagesPreview::State::Rendering; },
            8000);
        return studio->adopt(dialog);
    });

} // namespace
} // namespace torv
