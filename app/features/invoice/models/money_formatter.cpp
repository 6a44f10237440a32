/*
 * Turns an amount in hundredths into display text by looking up the currency's symbol and
 * assembling sign, symbol, grouped whole part and two decimals without locale functions.
 */
#include "features/invoice/models/money_formatter.h"

#include "features/invoice/models/currencies.h"

namespace torv {
namespace {

QString groupedInThrees(quint64 value)
{
    const QString digits = QString::number(value);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    // The digits left over before the first full group: 1234567 has a lead of 1, so commas go
    // before indexes 1 and 4, giving 1,234,567. With a lead of 0, the i > 0 test prevents a
    // leading comma.
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(digits.at(i));
    }
    return grouped;
}

} // namespace

QString MoneyFormatter::format(Money money, QStringView currencyCode)
{
    const CurrencyInfo& info = Currencies::byCode(currencyCode);
    // Integer arithmetic: exact for every amount, with the same digits as the en-US number
    // format of minor ÷ 100.
    const bool negative = money.minor < 0;
    // Negating in unsigned arithmetic avoids the signed overflow that the smallest qint64 would
    // cause.
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(money.minor) : static_cast<quint64>(money.minor);
    QString text;
    if (negative)
        text.append(QLatin1Char('-'));
    text.append(info.symbol);
    text.append(QLatin1Char(' '));
    text.append(groupedInThrees(magnitude / 100));
    text.append(QLatin1Char('.'));
    text.append(QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0')));
    return text;
}

} // namespace torv
