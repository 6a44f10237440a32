/*
 * Shows a modal form for one saved service and passes the result to the settings controller.
 * Whether a service was given decides the title, the starting values and whether Save updates or
 * adds. The fields have no change handlers: their texts are read only in save(), so cancelling
 * leaves the settings untouched. The controller is held by reference and must outlive the dialog.
 */
#include "features/invoice/dialogs/favorite_editor_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/panels/number_text.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/themed_label.h"
#include "ui/common/toggle_switch.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace torv {

FavoriteEditorDialog::FavoriteEditorDialog(InvoiceSettingsController& settings,
                                           std::optional<FavoriteService> service, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_service(std::move(service))
{
    setObjectName(QStringLiteral("favoriteEditor"));
    setModal(true);
    const QString title = m_service ? tr("Edit service") : tr("Add service");
    setWindowTitle(title);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(0);
    auto* heading = new ThemedLabel(title, TextStyle::TitleLarge);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    outer->addWidget(heading);
    outer->addSpacing(16);

    auto* content = new QWidget;
    content->setFixedWidth(340);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_name = makeDialogField(tr("Name"), QStringLiteral("name"));
    column->addWidget(m_name);
    column->addSpacing(10);
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(10);
    m_price = makeDialogField(tr("Default price"), QStringLiteral("price"), {}, 1,
                              FieldKeyboard::Decimal);
    m_tax = makeDialogField(tr("Tax % (optional)"), QStringLiteral("tax"), {}, 1,
                            FieldKeyboard::Decimal);
    for (InvoiceTextField* field : {m_price, m_tax})
        numbers->addWidget(field, 1, Qt::AlignTop);
    column->addLayout(numbers);
    column->addSpacing(6);
    // The toggle only changes the editor's own value; Save reads it.
    m_quickAdd = makeDialogToggle(tr("Show in Quick Add"), QStringLiteral("quickAddRow"),
                                  [this](bool on) { m_quickAdd->setValue(on); });
    // The row and the switch inside it get separate names, so each can be looked up by itself.
    m_quickAdd->toggle()->setObjectName(QStringLiteral("quickAdd"));
    // A new service starts out shown in Quick Add; an existing one keeps its own setting.
    m_quickAdd->setValue(m_service ? m_service->isFavorite : true);
    column->addWidget(m_quickAdd);
    outer->addWidget(content);
    outer->addSpacing(18);

    // True makes Save the default button, so Return in a field saves.
    const DialogActions actions = makeDialogActions(tr("Save"), true, this);
    outer->addLayout(actions.row);
    QPushButton* cancel = actions.cancel;
    QPushButton* saveButton = actions.save;

    // For a new service the fields stay empty, and save() reads an empty price or tax as 0.
    if (m_service) {
        m_name->setText(m_service->name);
        m_price->setText(priceText(m_service->defaultPrice));
        m_tax->setText(taxText(m_service->defaultTaxPercent));
    }

    // Tab order can only be set between widgets of the same window, so this has to follow the
    // layout calls that put the fields and buttons into the dialog.
    setTabOrder(m_name->input(), m_price->input());
    setTabOrder(m_price->input(), m_tax->input());
    setTabOrder(m_tax->input(), m_quickAdd);
    setTabOrder(m_quickAdd, cancel);
    setTabOrder(cancel, saveButton);
    connect(saveButton, &QPushButton::clicked, this, &FavoriteEditorDialog::save);
    m_name->input()->setFocus();
}

QString FavoriteEditorDialog::priceText(Money price) { return majorAmountText(price, false); }

QString FavoriteEditorDialog::taxText(double percent)
{
    // Written as a negated test so that NaN, for which every comparison is false, also gives an
    // empty text.
    if (!(percent > 0))
        return {};
    // The shortest form that reads back as the same number, always with a point as decimal sign:
    // 7.5 gives "7.5", while 15 gives "15" and gets its ".0" below.
    QString text = QLocale::c().toString(percent, 'g', QLocale::FloatingPointShortest);
    // The 'g' format turns to an exponent for very small or large values; 0.00001 is therefore
    // formatted again with 'f' to get plain digits.
    if (text.contains(QLatin1Char('e')))
        text = QLocale::c().toString(percent, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

void FavoriteEditorDialog::save()
{
    const QString name = m_name->text().trimmed();
    // Returns before accept(), so the dialog stays open with everything the user typed.
    if (name.isEmpty())
        return;
    const Money price = Money::fromMajor(readNumber(m_price->text()).value_or(0));
    // Matches taxText, which shows 0 as an empty field: opening and saving a service without tax
    // leaves it at 0.
    const double tax = readNumber(m_tax->text()).value_or(0);
    const bool starred = m_quickAdd->value();
    if (m_service) {
        // Starts from the service given to the constructor and sets just the four values the form
        // holds; its id and sort order are not touched here.
        m_settings.updateFavorite(m_service->copyWith([&](FavoriteService& s) {
            s.name = name;
            s.defaultPrice = price;
            s.defaultTaxPercent = tax;
            s.isFavorite = starred;
        }));
    } else {
        m_settings.addFavorite(name, price, tax, starred);
    }
    // Closes only after the controller has been given the values, so a caller that waits for the
    // dialog finds the change already passed on.
    accept();
}

} // namespace torv
