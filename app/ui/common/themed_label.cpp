#include "ui/common/themed_label.h"

#include "core/theme/theme_runtime.h"

namespace torv {

ThemedLabel::ThemedLabel(const QString& text, TextStyle style, QWidget* parent)
    : ThemedLabel(text, makeFont(style), textStyleSpec(style).color.value_or(ColorRole::Text),
                  textStyleSpec(style).lineHeight, parent)
{
}

ThemedLabel::ThemedLabel(const QString& text, const QFont& font, ColorRole role, qreal lineHeight,
                         QWidget* parent)
    : QLabel(parent)
    , m_text(text)
    , m_role(role)
    , m_lineHeight(lineHeight)
{
    setFont(font);
    setTextInteractionFlags(Qt::NoTextInteraction);
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, &ThemedLabel::refresh);
    refresh();
}

void ThemedLabel::setPlainText(const QString& text)
{
    m_text = text;
    refresh();
}

void ThemedLabel::setColorRole(ColorRole role)
{
    m_role = role;
    refresh();
}

void ThemedLabel::refresh()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, currentTheme().color(m_role));
    setPalette(p);
    if (m_lineHeight > 0) {
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                    .arg(qRound(m_lineHeight * 100))
                    .arg(m_text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
    } else {
        setTextFormat(Qt::PlainText);
        setText(m_text);
    }
}

} // namespace torv
