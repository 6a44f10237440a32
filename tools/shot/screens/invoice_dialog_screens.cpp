// The studio's dialogs over settings of the tool's own (in memory, logo in a temporary
// folder): shop profile without and with a logo, the favourites manager full and empty, the
// service editor, and the template customizer with each template and with bad custom paper.
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/dialogs/document_defaults_dialog.h"
#include "features/invoice/dialogs/favorite_editor_dialog.h"
#include "features/invoice/dialogs/favorites_manager_dialog.h"
#include "features/invoice/dialogs/shop_profile_dialog.h"
#include "features/invoice/dialogs/template_customizer_dialog.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <functional>

#include <memory>

namespace torv {
namespace {

// The studio's state for one picture; lives as long as the dialog it is adopted by.
class ShotStudio : public QObject {
public:
    // The members are built in the order they are declared, each from the ones before: storage
    // needs the folder, settings need the storage, the draft needs both.
    explicit ShotStudio(PreferencesStore& preferences)
        : storage(preferences, dir.path())
        , settings(storage)
        , draft(storage, settings)
    {
    }
    // Ties the studio's life to the dialog, which holds references to its controllers. Qt deletes
    // children after the derived dialog's own destructor has run, so the controllers are still
    // there while it closes. Until this call nothing owns the studio. The dialog is handed back so
    // that a builder can end with one return.
    QWidget* adopt(QWidget* dialog)
    {
        setParent(dialog);
        return dialog;
    }
    // A two-colour badge as the shop's logo, imported as the app imports one.
    void importLogo()
    {
        QImage logo(360, 240, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the whole badge is filled before anything is
        // drawn on it.
        logo.fill(QColor(0x0D, 0x94, 0x88));
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xF5, 0xA5, 0x24));
        // Without this the default pen would draw a thin black outline around the circle.
        painter.setPen(Qt::NoPen);
        // Centred: the circle spans 110 to 250 across and 50 to 190 down, so its middle (180, 120)
        // is the middle of the 360 by 240 image.
        painter.drawEllipse(QRectF(110, 50, 140, 140));
        // Ends the drawing before the image is saved.
        painter.end();
        // setLogo() takes a path, so the badge has to be a real file first. It lies in the
        // studio's own folder and goes when the studio does.
        const QString path = dir.filePath(QStringLiteral("badge.png"));
        logo.save(path);
        settings.setLogo(path);
    }
    void fillShop()
    {
        // The lambda edits a copy of the current profile, and the settings change when
        // updateShop() receives the result. Dialogs built later open with these details, so this
        // runs before the dialog is made.
        settings.updateShop(settings.settings().shop.copyWith([](ShopProfile& s) {
            s.businessName = QStringLiteral("Volt & Screw Repairs");
            s.address = QStringLiteral("14 Harbour Lane\nPortside");
            s.phone = QStringLiteral("+1 555 0142");
            s.email = QStringLiteral("desk@voltscrew.example");
            s.website = QStringLiteral("voltscrew.example");
        }));
    }

    // A customer, a device and three lines, so the previews show every block.
    void fillDraft()
    {
        draft.setCustomerName(QStringLiteral("Maren Okafor"));
        draft.setCustomerPhone(QStringLiteral("+1 555 0199"));
        draft.setDeviceBrand(QStringLiteral("Pixel"));
        draft.setDeviceModel(QStringLiteral("8 Pro"));
        draft.setDeviceProblem(QStringLiteral("Cracked screen, no touch at the top"));
        // Prices are in minor units, so 18900 stands for 189.00 in a currency with two decimals.
        // The three unit prices add up to 22900, or 229.00.
        const struct {
            const char* description;
            qint64 cents;
        } lines[] = {
            {"Screen replacement", 18900}, {"Screen protector", 1500}, {"Diagnosis", 2500}};
        // Each line is made in two steps: a blank one is added, which gives its id, then replaced
        // by a changed copy. Starting from the copy keeps the id and the other fields the blank
        // line came with. `line` is captured by reference, so the function must be called before
        // updateLineItem() returns.
        for (const auto& line : lines) {
            const QString id = draft.addBlankLineItem();
            draft.updateLineItem(id, [&line](const InvoiceLineItem& l) {
                InvoiceLineItem c = l;
                c.description = QString::fromUtf8(line.description);
                c.unitPrice = Money::ofMinor(line.cents);
                return c;
            });
        }
    }

    // The order of these members matters. The folder is declared first, so it is made before the
    // storage that uses its path and removed after the three objects below are gone.
    QTemporaryDir dir;
    InvoiceStorage storage;
    InvoiceSettingsController settings;
    InvoiceDraftController draft;
};

// The settings are filled before the dialog is constructed, so it opens with them. `withLogo`
// brings the shop's details too, not the logo alone.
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

// The settings are left untouched, so the dialog shows the values that the controller starts with.
const ShotRegistration defaults(ShotKind::Sheet, "document-defaults",
                                "defaults for new documents: currency, tax, prefix, warranty, "
                                "terms",
                                [](ShotContext& context) -> QWidget* {
                                    auto* studio = new ShotStudio(context.preferences);
                                    return studio->adopt(
                                        new DocumentDefaultsDialog(studio->settings));
                                });

const ShotRegistration favourites(
    ShotKind::Sheet, "favorites-list",
    "favourites manager: the default services, starred and unstarred, one with tax",
    [](ShotContext& context) -> QWidget* {
        auto* studio = new ShotStudio(context.preferences);
        // Added to the services the settings start with, so the list shows both. 6450 minor units
        // are 64.50, and this is the entry with tax, at 15 percent.
        studio->settings.addFavorite(QStringLiteral("Charging port replacement with a long name"),
                                     Money::ofMinor(6450), 15, false);
        return studio->adopt(new FavoritesManagerDialog(studio->settings));
    });

// The settings start with default services, so an empty manager has to be produced by removing
// them before the dialog is built.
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
                   // addFavorite() returns the service as stored, and passing that to the editor
                   // opens it on an existing entry. The price is 49.99 and the tax 7.5 percent,
                   // which gives the tax field a fraction to show.
                   const FavoriteService service = studio->settings.addFavorite(
                       QStringLiteral("Battery swap"), Money::ofMinor(4999), 7.5, true);
                   return studio->adopt(new FavoriteEditorDialog(studio->settings, service));
               });

const ShotRegistration
    editorAdd(ShotKind::Sheet, "favorite-editor-add", "service editor for a new service",
              [](ShotContext& context) -> QWidget* {
                  auto* studio = new ShotStudio(context.preferences);
                  // std::nullopt in place of a service puts the same dialog into its adding form.
                  return studio->adopt(new FavoriteEditorDialog(studio->settings, std::nullopt));
              });

// The customizer opened over settings with `change` applied, its preview rendered, over a
// draft with a customer, a device and a few lines.
QWidget* customizer(ShotContext& context, const std::function<void(InvoiceTemplateConfig&)>& change,
                    bool showPaper = false)
{
    // Shop, draft and template are all set before the dialog exists, so the first preview it
    // renders is already the one wanted and no second rendering has to be waited for.
    auto* studio = new ShotStudio(context.preferences);
    studio->fillShop();
    studio->fillDraft();
    // `change` works on a copy of the template settings, and updateTemplate() puts the result in
    // force. A caller names just the fields that its picture is about.
    studio->settings.updateTemplate(studio->settings.settings().templateConfig.copyWith(change));
    auto* dialog = new TemplateCustomizerDialog(studio->settings, studio->draft);
    // Laid out at its own size first, so the pages are placed for the preview's real width.
    dialog->show();
    // The preview is finished some time after show(), so the picture waits for its pages. After 8
    // seconds it goes on with whatever the preview holds by then.
    waitUntil([dialog] { return dialog->preview()->isComplete(); }, 8000);
    if (showPaper) {
        // The paper editor is the last group of the scrolling column.
        dialog->resize(dialog->sizeHint());
        // Applies the style now, because fonts and paddings from it change the heights measured
        // next.
        dialog->ensurePolished();
        // Found by object name, so renaming the scroll area in the dialog means changing it here
        // as well.
        auto* controls = dialog->findChild<QScrollArea*>(QStringLiteral("customizerControls"));
        // The column must have its full height before the scroll bar is read. The bar's maximum is
        // content height less visible height: 900 pixels of controls in a 600 pixel view give 300,
        // and a maximum read too early would stop short of the paper editor.
        controls->widget()->adjustSize();
        controls->verticalScrollBar()->setValue(controls->verticalScrollBar()->maximum());
    }
    return studio->adopt(dialog);
}

// Changes the template alone; accent and paper stay as the settings start out.
QWidget* withTemplate(ShotContext& context, InvoiceTemplateId id)
{
    return customizer(context, [id](InvoiceTemplateConfig& c) { c.templateId = id; });
}

const ShotRegistration customizerModern(ShotKind::Sheet, "template-customizer",
                                        "template customizer, Modern, its first preview",
                                        [](ShotContext& context) {
                                            return withTemplate(context, InvoiceTemplateId::Modern);
                                        });

const ShotRegistration customizerMinimal(
    ShotKind::Sheet, "template-customizer-minimal", "template customizer, Minimal selected",
    [](ShotContext& context) { return withTemplate(context, InvoiceTemplateId::Minimal); });

const ShotRegistration customizerCompact(
    ShotKind::Sheet, "template-customizer-compact", "template customizer, Compact selected",
    [](ShotContext& context) { return withTemplate(context, InvoiceTemplateId::Compact); });

const ShotRegistration
    customizerRepair(ShotKind::Sheet, "template-customizer-repair",
                     "template customizer, Repair Shop selected with a teal accent",
                     [](ShotContext& context) {
                         return customizer(context, [](InvoiceTemplateConfig& c) {
                             c.templateId = InvoiceTemplateId::RepairShop;
                             // The value is alpha, red, green, blue: FF is fully opaque, and 0D 94
                             // 88 is the same teal that importLogo() fills the badge with.
                             c.accentColorValue = 0xFF0D9488;
                         });
                     });

const ShotRegistration customizerThermal(ShotKind::Sheet, "template-customizer-thermal",
                                         "template customizer, Thermal selected on 80 mm paper",
                                         [](ShotContext& context) {
                                             return customizer(
                                                 context, [](InvoiceTemplateConfig& c) {
                                                     // Template and paper are separate fields, so both
                                                     // are set: the id picks the layout and paper.kind
                                                     // the sheet it is laid out on.
                                                     c.templateId = InvoiceTemplateId::Thermal;
                                                     c.paper.kind = PaperPresetKind::Thermal80;
                                                 });
                                         });

const ShotRegistration customizerCustomPaper(
    ShotKind::Sheet, "template-customizer-custom-paper",
    "template customizer scrolled to custom paper 19 mm wide, with its error line",
    [](ShotContext& context) {
        return customizer(
            context,
            [](InvoiceTemplateConfig& c) {
                // The two sizes belong to the Custom kind, so the kind is set with them. The 19 mm
                // width is what brings up the error line. If a refused paper keeps the preview
                // from completing, the wait in customizer() still ends after 8 seconds.
                c.paper.kind = PaperPresetKind::Custom;
                c.paper.customWidthMm = 19;
                c.paper.customHeightMm = 120;
            },
            true);
    });

} // namespace
} // namespace torv
