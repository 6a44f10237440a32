#pragma once

#include <QString>

namespace torv {

// The forms in which customers are matched: one customer typed as "+49 170 123-4567" and as
// "0049170 1234567" is not caught, but spaces, dashes and brackets never split a customer,
// and an e-mail matches whatever its case.
struct CustomerKeys {
    // The digits of a phone number, with a leading "+" kept; empty for fewer than 4 digits
    // (an extension alone is not a customer).
    static QString phone(const QString& phone);
    // Trimmed and lower-cased; empty unless it has an "@" with text on both sides.
    static QString email(const QString& email);
    // What a search matches against: lower-cased texts, joined, plus the phone's digits.
    static QString searchText(const QStringList& texts, const QString& phone);
    // A search text made comparable with searchText().
    static QString needle(const QString& text);
};

} // namespace torv
