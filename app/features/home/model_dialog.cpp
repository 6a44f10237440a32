/*
 * Asks the user for an exact device model and refuses answers too general to write a guide for.
 * The form checks its text in submit, shows a complaint under the field through setError and emits
 * confirmed only for a text that passes. The static ask wraps the form in an overlay, waits as a
 * coroutine until the overlay has finished and returns the model, or nothing when none was
 * confirmed.
 */
#include "features/home/model_dialog.h"

#include "core/theme/material_icons.h"
#include "core/theme/torv_style.h"
#include "features/home/glyph_tile.h"
#include "ui/common/buttons.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/overlay_dialog.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

namespace torv {
namespace {

struct ModelDialogStyle {
    int contentWidth = 420;
    GlyphTile::Style tile{.side = 34, .glyph = 18, .radius = 10};
    int titleGap = 12;
    int sectionGap = 16;
    int smallGap = 6;
    qreal checkIcon = 16;
};

// Names that say what kind of device it is or who made it, but not which model.
const QSet<QString>& vagueWords()
{
    // Built once, at the first call. Entries must be single lower-case words without punctuation,
    // because isVague looks up words cleaned in that way; "Apple Watch" is covered by its two
    // separate entries.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w :
             {"iphone",     "samsung",   "galaxy",     "macbook",     "imac",       "ipad",
              "ipod",       "laptop",    "notebook",   "phone",       "smartphone", "tablet",
              "console",    "pc",        "computer",   "apple",       "google",     "pixel",
              "sony",       "lg",        "dell",       "hp",          "lenovo",     "asus",
              "acer",       "msi",       "xbox",       "playstation", "nintendo",   "watch",
              "smartwatch", "airpods",   "earbuds",    "earphones",   "headphones", "buds",
              "oneplus",    "huawei",    "xiaomi",     "redmi",       "motorola",   "moto",
              "nokia",      "microsoft", "surface",    "kindle",      "camera",     "drone",
              "speaker",    "tv",        "television", "monitor",     "printer",    "router",
              "mouse",      "keyboard",  "controller", "gamepad",     "powerbank",  "vacuum",
              "device",     "gadget"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

// A bare brand or kind of device: one word, or only words of the set, and no digit.
bool isVague(const QString& text)
{
    static const QRegularExpression notWordChar(QStringLiteral("[^a-z0-9 ]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Lower-casing has to come first, since the pattern keeps only a-z and would turn capitals
    // into spaces. "Galaxy-S24" becomes "galaxy s24".
    const QString cleaned = text.toLower()
                                .replace(notWordChar, QStringLiteral(" "))
                                .replace(spaces, QStringLiteral(" "))
                                .trimmed();
    // Text made only of signs, such as "!!!", has nothing left after the cleaning.
    if (cleaned.isEmpty())
        return true;
    // One digit anywhere is taken as the sign of a model, so "galaxy s24" passes without its words
    // being looked up.
    for (const QChar c : cleaned) {
        if (c.isDigit())
            return false;
    }
    const QStringList words = cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word without a digit is too little even when it is not in the set.
    if (words.size() <= 1)
        return true;
    // "samsung phone" is refused because both words are in the set; "surface studio" passes
    // because "studio" is not.
    return std::all_of(words.begin(), words.end(),
                       [](const QString& w) { return vagueWords().contains(w); });
}

} // namespace

ModelDialog::ModelDialog(const QString& initial, QWidget* parent)
    : QWidget(parent)
{
    const ModelDialogStyle s;
    setObjectName(QStringLiteral("modelDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(s.titleGap);
    titleRow->addWidget(new GlyphTile(QStringLiteral("auto_awesome"), s.tile));
    titleRow->addWidget(
        new ThemedLabel(QStringLiteral("Build a custom teardown"), TextStyle::TitleLarge), 1);
    column->addLayout(titleRow);
    column->addSpacing(s.sectionGap);

    auto* intro = new ThemedLabel(
        QStringLiteral("Velka 1.1 will write a step-by-step draft teardown for this device from "
                       "what she knows, its safety warnings checked before you see it. Confirm "
                       "the model so every step is right."),
        TextStyle::BodyMedium);
    intro->setWordWrap(true);
    intro->setColorRole(ColorRole::Muted);
    column->addWidget(intro);
    column->addSpacing(s.sectionGap);

    auto* label = new ThemedLabel(QStringLiteral("Exact brand + model"), TextStyle::LabelLarge);
    column->addWidget(label);
    column->addSpacing(s.smallGap);
    // The starting text is not checked here; it goes through submit like typed text.
    m_field = new QLineEdit(initial);
    m_field->setObjectName(QStringLiteral("modelField"));
    m_field->setPlaceholderText(
        QStringLiteral("e.g. iPhone 15 Pro · Galaxy S24 Ultra · DJI Mini 3"));
    m_field->addAction(MaterialIcons::icon(QStringLiteral("devices"), ColorRole::Muted),
                       QLineEdit::LeadingPosition);
    label->setBuddy(m_field);
    column->addWidget(m_field);
    m_error = new ThemedLabel(QString(), TextStyle::BodySmall);
    m_error->setObjectName(QStringLiteral("modelError"));
    m_error->setColorRole(ColorRole::ErrorInk);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addSpacing(s.smallGap);
    column->addWidget(m_error);
    column->addSpacing(s.smallGap);

    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(s.smallGap);
    hintRow->addWidget(
        new GlyphIcon(QStringLiteral("verified"), s.checkIcon, ColorRole::SecondaryInk));
    auto* hint =
        new ThemedLabel(QStringLiteral("The more exact the model, the more precise your guide."),
                        TextStyle::BodySmall);
    hint->setColorRole(ColorRole::Muted);
    hint->setWordWrap(true);
    hintRow->addWidget(hint, 1);
    column->addLayout(hintRow);
    column->addSpacing(s.sectionGap + s.smallGap);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
    cancel->setObjectName(QStringLiteral("modelCancel"));
    auto* build = makeButton(QStringLiteral("Build my guide"), ButtonVariant::Filled,
                             QStringLiteral("auto_awesome"));
    build->setObjectName(QStringLiteral("modelSubmit"));
    buttons->addWidget(cancel);
    buttons->addWidget(build);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &ModelDialog::cancelled);
    connect(build, &QPushButton::clicked, this, &ModelDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &ModelDialog::submit);
    // textEdited reports only the user's own edits, so a complaint given when the dialog opens
    // stays until something is typed.
    connect(m_field, &QLineEdit::textEdited, this, [this] { setError(QString()); });
    setTabOrder(m_field, cancel);
    setTabOrder(cancel, build);
}

QString ModelDialog::errorText() const { return m_error->plainText(); }

void ModelDialog::setError(const QString& text)
{
    // This runs at every edit, mostly with nothing to clear, and then stops here. The message, its
    // visibility and the field's error mark change together below, so they cannot disagree.
    if (text == m_error->plainText())
        return;
    m_error->setPlainText(text);
    m_error->setVisible(!text.isEmpty());
    setInputError(m_field, !text.isEmpty());
}

void ModelDialog::submit()
{
    const QString model = m_field->text().trimmed();
    // Has to come before the vagueness check, which also refuses empty text and would quote an
    // empty name in its message.
    if (model.isEmpty()) {
        setError(QStringLiteral("Type the device you want to open."));
        return;
    }
    if (isVague(model)) {
        setError(QStringLiteral("Add the model so your guide is accurate — e.g. “") + model +
                 QStringLiteral(" 15 Pro”, not just the brand."));
        return;
    }
    // The form does not close itself; whoever listens decides that, and in ask it is the overlay.
    Q_EMIT confirmed(model);
}

QCoro::Task<std::optional<QString>> ModelDialog::ask(QWidget* anchor, QString initial,
                                                     QString error)
{
    // The error goes in before the overlay is made, so the dialog opens with it in place. An empty
    // error equals the label's first text and changes nothing.
    auto* content = new ModelDialog(initial);
    content->setError(error);
    auto* overlay = new OverlayDialog(anchor, content, /*dismissible=*/true,
                                      {.width = ModelDialogStyle{}.contentWidth});
    // Lives in the coroutine's frame, which is kept while ask is suspended, so the handler below
    // can write to it by reference. The isFinished check there keeps a late signal from writing
    // once the wait is over.
    std::optional<QString> answer;
    connect(content, &ModelDialog::confirmed, overlay, [overlay, &answer](const QString& model) {
        if (overlay->isFinished())
            return; // a second Enter before the dialog is gone
        answer = model;
        overlay->done(1);
    });
    // The result code is not read here: cancelling is known by the answer staying empty.
    connect(content, &ModelDialog::cancelled, overlay, [overlay] { overlay->done(0); });
    content->m_field->setFocus(Qt::PopupFocusReason);
    // The suggested text is selected, so the user can type over it or press Enter to accept it.
    content->m_field->selectAll();
    // Signals are handled while the coroutine is suspended here; the answer is read only after the
    // overlay reports its end.
    co_await qCoro(overlay, &OverlayDialog::finished);
    co_return answer;
}

} // namespace torv
