// Invoice Studio: the page wide and narrow, each editor section, the items table, quick add,
// the print preview and the notices. Each runs the studio's own code over the real controllers
// and an in-memory preferences store.
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/panels/editor_sections.h"
#include "features/invoice/panels/invoice_editor_panel.h"
#include "features/invoice/panels/live_preview_panel.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/panels/quick_add_bar.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "features/invoice/screens/studio_body.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/floating_notice.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace torv {
namespace {

// The controllers a picture's widgets use, owned by the picture.
class StudioShotState final : public QObject {
public:
    // QDir::filePath only joins the strings, it creates no directory. The path is the same for
    // each picture, so anything stored under it is shared between runs and between pictures.
    explicit StudioShotState(PreferencesStore& preferences)
        : storage(preferences, QDir::temp().filePath(QStringLiteral("torvane-shot-studio")))
        , settings(storage)
        , draft(storage, settings)
    {
    }
    StudioControllers controllers() { return {draft, settings}; }

    // The order of these members matters: C++ initialises them as declared, and settings is built
    // from storage, draft from both. Destruction runs in reverse, so draft goes before the two
    // objects it was given. Moving a line would hand out a reference to a member not yet
    // constructed.
    InvoiceStorage storage;
    InvoiceSettingsController settings;
    InvoiceDraftController draft;
    // The pictures never open a chooser.
    class : public StudioChoosers {
    public:
        // Answers at once with an empty optional and ignores its arguments, so code that asks for
        // a printer gets no request and no window blocks the tool.
        std::optional<PrintRequest> choosePrinter(QWidget*, const PdfPageFormat&,
                                                  const QString&) override
        {
            return std::nullopt;
        }
        // Same answer for a save path: an empty optional, which is distinct from an empty string.
        std::optional<QString> chooseSavePath(QWidget*, const QString&) override
        {
            return std::nullopt;
        }
    } choosers;
};

// Empty leaves the controllers as their constructors made them; Sample writes the draft in
// makeState.
enum class Fill { Empty, Sample };

// Returns a state without a parent. The caller owns it until adopt() ties it to the finished
// widget; a path that skips adopt() would leak it.
StudioShotState* makeState(ShotContext& context, Fill fill)
{
    auto* state = new StudioShotState(context.preferences);
    if (fill == Fill::Empty)
        return state;
    InvoiceDraftController& d = state->draft;
    d.setCustomerName(QStringLiteral("Maren Okafor"));
    d.setCustomerPhone(QStringLiteral("+1 555 0142"));
    d.setCustomerEmail(QStringLiteral("maren@example.org"));
    d.setDeviceSectionVisible(true);
    d.setDeviceBrand(QStringLiteral("Pixel"));
    d.setDeviceModel(QStringLiteral("8 Pro"));
    d.setDeviceProblem(QStringLiteral("Cracked screen, battery swelling"));
    d.setDeviceTechnician(QStringLiteral("Jonas"));
    // The list is held by value, so the loop walks one fixed list whatever adding an item does to
    // the settings. The explicit qsizetype is needed because 2 is an int and std::min deduces a
    // single type. With five favourites two are added, with one only that one, with none the loop
    // is skipped.
    const QList<FavoriteService> favorites = state->settings.settings().favorites;
    for (int i = 0; i < std::min<qsizetype>(2, favorites.size()); ++i)
        d.addFavoriteAsLineItem(favorites[i]);
    const QString id = d.addBlankLineItem();
    // The callback gets the line as const and returns an altered copy, so fields not set here keep
    // the values of the blank line. Quantity 2 at 450 minor units comes to 900 before tax. The id
    // from the line above selects which item is changed.
    d.updateLineItem(id, [](const InvoiceLineItem& line) {
        InvoiceLineItem changed = line;
        changed.description = QStringLiteral("Adhesive and gasket kit");
        changed.quantity = 2;
        changed.unitPrice = Money::ofMinor(450);
        return changed;
    });
    d.setInvoiceTax(true, 8.5, QStringLiteral("Sales Tax"));
    d.setAmountPaid(Money::ofMinor(5000));
    d.setPaymentMethod(PaymentMethodKind::Card);
    d.setCustomerNote(QStringLiteral("Back cover scratches were there before the repair."));
    return state;
}

// Makes the widget the owner: deleting it deletes the state too. Qt deletes children in the base
// class destructor, after the derived widget's own destructor and members are done, so these can
// still use the controllers. Call it last, with a widget that is not null, and return its result.
QWidget* adopt(QWidget* widget, StudioShotState* state)
{
    state->setParent(widget);
    return widget;
}

// The screen is created without a parent and works with the state's choosers, so the state has to
// live as long as the screen. The empty braces leave the third member of the environment at its
// default.
InvoiceStudioScreen* studio(StudioShotState* state)
{
    return new InvoiceStudioScreen(StudioEnvironment{state->controllers(), state->choosers, {}});
}

// Both conditions must hold together: at least one rendering shown and the view reporting itself
// complete. The wait is capped at 8000 and its outcome is not looked at, so a slow rendering
// delays the picture but cannot hang the tool.
void waitForPreview(const PdfPreviewView* view)
{
    waitUntil([view] { return view->rendersShown() > 0 && view->isComplete(); }, 8000);
}

// The state is filled before the screen is built, so the screen starts from the finished draft.
// Only tab 1 causes a click; any other value leaves the tab the screen opens with.
QWidget* studioPage(ShotContext& context, QSize size, int tab, Fill fill)
{
    StudioShotState* state = makeState(context, fill);
    InvoiceStudioScreen* screen = studio(state);
    // A fixed size sets both minimum and maximum, so a later resize cannot undo it. That keeps a
    // 900 pixel page narrow even when the picture's own width is larger.
    screen->setFixedSize(size);
    screen->show();
    if (tab == 1)
        screen->findChild<QAbstractButton*>(QStringLiteral("previewTab"))->click();
    // Waited for with either tab.
    waitForPreview(screen->preview()->view());
    return adopt(screen, state);
}

// The editor panel alone, scrolled so that `section` starts at the top.
QWidget* editorAt(ShotContext& context, const char* section, Fill fill,
                  const std::function<void(StudioShotState&, QWidget*)>& prepare = {})
{
    // The panel is shown before `prepare` runs, so changes made there reach a live panel through
    // its controllers, as a user's edits would.
    StudioShotState* state = makeState(context, fill);
    auto* panel = new InvoiceEditorPanel(state->controllers());
    // The height is capped at 760, and a context without a height falls back to that cap: 600
    // gives 600, 1000 gives 760, 0 gives 760.
    panel->setFixedSize(620,
                        context.size.height() > 0 ? std::min(context.size.height(), 760) : 760);
    panel->show();
    if (prepare)
        prepare(*state, panel);
    // The condition is never true, so the full 50 pass. The section's position is read only
    // afterwards, when the layout has had time to follow the changes from `prepare`.
    waitUntil([] { return false; }, 50);
    // The section is found by object name. If there is none, the panel stays unscrolled.
    if (QWidget* target = panel->findChild<QWidget*>(QLatin1String(section))) {
        QScrollArea* scroll = panel->scrollArea();
        // mapTo gives the position inside the scrolled content, so it does not depend on the
        // current scroll value; the content widget must be an ancestor of the target. Taking off
        // 12 leaves a small gap: a section at 400 scrolls to 388. The scroll bar clamps the value,
        // so a section at 5 gives 0 rather than -7, and one near the end may stay below the top.
        scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y() -
                                              12);
    }
    return adopt(panel, state);
}

QWidget* withNotice(ShotContext& context, const QString& text, FloatingNotice::Kind kind)
{
    StudioShotState* state = makeState(context, Fill::Sample);
    InvoiceStudioScreen* screen = studio(state);
    screen->setFixedSize(context.size);
    screen->show();
    waitForPreview(screen->preview()->view());
    // Shown only once the preview has settled, so the notice's age in the picture is set by the
    // short wait below and not by how long the rendering took.
    FloatingNotice::show(screen, text, kind);
    waitUntil([] { return false; }, 300);
    return adopt(screen, state);
}

// Like the other registrations, this object is constructed during static initialisation; the
// studio itself is built only when the lambda is called.
const ShotRegistration wide(ShotKind::Screen, "studio-wide",
                            "Invoice Studio, wide: editor beside the live preview",
                            [](ShotContext& c) { return studioPage(c, c.size, 0, Fill::Sample); });
const ShotRegistration wideEmpty(ShotKind::Screen, "studio-wide-new",
                                 "Invoice Studio, wide, a fresh invoice", [](ShotContext& c) {
                                     return studioPage(c, c.size, 0, Fill::Empty);
                                 });
const ShotRegistration narrowEditor(ShotKind::Screen, "studio-narrow-editor",
                                    "Invoice Studio, 900 px: the Editor tab", [](ShotContext& c) {
                                        return studioPage(c, QSize(900, c.size.height()), 0,
                                                          Fill::Sample);
                                    });
const ShotRegistration narrowPreview(ShotKind::Screen, "studio-narrow-preview",
                                     "Invoice Studio, 900 px: the Preview tab", [](ShotContext& c) {
                                         return studioPage(c, QSize(900, c.size.height()), 1,
                                                           Fill::Sample);
                                     });

const ShotRegistration
    header(ShotKind::Screen, "studio-section-header",
           "editor: invoice header with the template note", [](ShotContext& c) {
               return editorAt(c, "headerSection", Fill::Sample, [](StudioShotState& s, QWidget*) {
                   s.draft.setTemplateId(QStringLiteral("thermal"));
                   // A fixed date keeps the picture the same from day to day. With a valid date, a
                   // null QTime becomes midnight.
                   s.draft.setDueDate(QDateTime(QDate(2026, 1, 5), QTime()));
               });
           });
const ShotRegistration customer(ShotKind::Screen, "studio-section-customer",
                                "editor: customer and device sections", [](ShotContext& c) {
                                    return editorAt(c, "customerSection", Fill::Sample);
                                });
const ShotRegistration deviceOff(ShotKind::Screen, "studio-section-device-off",
                                 "editor: device section switched off", [](ShotContext& c) {
                                     return editorAt(c, "deviceSection", Fill::Empty,
                                                     [](StudioShotState& s, QWidget*) {
                                                         // Set explicitly, so the picture does not depend on
                                                         // what a fresh draft starts with.
                                                         s.draft.setDeviceSectionVisible(false);
                                                     });
                                 });
const ShotRegistration items(ShotKind::Screen, "studio-items",
                             "editor: quick add chips and three line items",
                             [](ShotContext& c) { return editorAt(c, "quickAdd", Fill::Sample); });
const ShotRegistration itemsEmpty(ShotKind::Screen, "studio-items-empty", "editor: no items yet",
                                  [](ShotContext& c) {
                                      return editorAt(c, "quickAdd", Fill::Empty);
                                  });
const ShotRegistration
    quickAddHint(ShotKind::Screen, "studio-quickadd-hint",
                 "quick add with nothing starred: the hint", [](ShotContext& c) {
                     return editorAt(c, "quickAdd", Fill::Empty, [](StudioShotState& s, QWidget*) {
                         for (const FavoriteService& f : s.settings.settings().favorites) {
                             if (f.isFavorite)
                                 s.settings.toggleFavoriteStar(f.id);
                         }
                     });
                 });
const ShotRegistration quickAddNoMatch(
    ShotKind::Screen, "studio-quickadd-nomatch", "quick add searching for a missing service",
    [](ShotContext& c) {
        return editorAt(c, "quickAdd", Fill::Empty, [](StudioShotState&, QWidget* panel) {
            // The text goes in with its outer blanks. QLineEdit::setText emits textChanged but not
            // textEdited, so only a search listening to the former reacts.
            panel->findChild<QLineEdit*>(QStringLiteral("quickAddSearch"))
                ->setText(QStringLiteral("  Drone Gimbal "));
        });
    });
const ShotRegistration
    charges(ShotKind::Screen, "studio-section-charges", "editor: discount & tax, payment",
            [](ShotContext& c) {
                return editorAt(c, "chargesSection", Fill::Sample,
                                [](StudioShotState& s, QWidget*) {
                                    s.draft.setInvoiceDiscount(DiscountKind::Percent, 10);
                                    // Replaces the Card method set by the sample draft.
                                    s.draft.setPaymentMethod(PaymentMethodKind::Other);
                                    s.draft.setPaymentMethodCustom(QStringLiteral("Store credit"));
                                });
            });
const ShotRegistration notes(ShotKind::Screen, "studio-section-notes",
                             "editor: payment status, notes and signatures", [](ShotContext& c) {
                                 return editorAt(c, "paymentSection", Fill::Sample,
                                                 [](StudioShotState& s, QWidget*) {
                                                     s.draft.setShowCustomerSignature(true);
                                                 });
                             });

const ShotRegistration printPreview(ShotKind::Sheet, "studio-print-preview",
                                    "the print preview dialog", [](ShotContext& c) -> QWidget* {
                                        StudioShotState* state = makeState(c, Fill::Sample);
                                        auto* dialog = new PrintPreviewDialog(
                                            state->controllers(), state->choosers, nullptr);
                                        dialog->setFixedSize(720, 820);
                                        // show() returns at once, whereas exec() would block until
                                        // the dialog closed and the wait below would not be
                                        // reached.
                                        dialog->show();
                                        waitForPreview(dialog->preview());
                                        return adopt(dialog, state);
                                    });
const ShotRegistration
    noticeError(ShotKind::Screen, "studio-notice-error", "the studio with an error notice",
                [](ShotContext& c) {
                    // The text is passed in directly and not produced by a failed print: the
                    // sample draft behind it does have an item.
                    return withNotice(c, QStringLiteral("Add at least one item before printing."),
                                      FloatingNotice::Kind::Error);
                });
const ShotRegistration noticeInfo(ShotKind::Screen, "studio-notice-sent",
                                  "the studio with the sent notice", [](ShotContext& c) {
                                      // Here too only the notice is shown; nothing is printed.
                                      return withNotice(c, QStringLiteral("Sent to printer."),
                                                        FloatingNotice::Kind::Info);
                                  });

} // namespace
} // namespace torv
