#pragma once

#include <QList>
#include <QString>

namespace torv {

// One row of the currency table.
struct CurrencyInfo {
    QString code;   // ISO 4217, upper case
    QString symbol; // printed before amounts
    QString name;   // English display name

    friend bool operator==(const CurrencyInfo&, const CurrencyInfo&) = default;
};

// The fixed, ordered table of the currencies the studio offers (the currency chooser lists
// them in this order). Several rows share a symbol; the code identifies the currency.
class Currencies {
public:
    static const QList<CurrencyInfo>& all();
    // The first row whose code equals `code` exactly (case-sensitive); the USD row otherwise.
    static const CurrencyInfo& byCode(QStringView code);
};

} // namespace torv
