/*
 * Holds the currency table and looks rows up by code. Both functions hand out references into one
 * list that is built on first use and not changed afterwards, so callers can keep a reference
 * without copying the row. byCode() gets the list through all(), which means no set-up call is
 * needed and either function may come first. Row order carries meaning twice: it is the order of
 * the chooser, and the first row is the answer for an unknown code.
 */
#include "features/invoice/models/currencies.h"

namespace torv {

// The list is a local static: the first call builds it, and the language guarantees that this
// happens once even when threads arrive together. A new row needs a code not yet in the table,
// since a second row with the same code could never be found by byCode(). It may go anywhere but
// the front, which must stay USD. Symbols run from one to four characters and may contain dots, as
// AED's does, so code that lays out amounts cannot count on a single character.
const QList<CurrencyInfo>& Currencies::all()
{
    // Symbols outside ASCII are written as escapes so the exact code points are unambiguous.
    static const QList<CurrencyInfo> table{
        {QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("US Dollar")},
        {QStringLiteral("EUR"), QStringLiteral("\u20AC"), QStringLiteral("Euro")},
        {QStringLiteral("GBP"), QStringLiteral("\u00A3"), QStringLiteral("British Pound")},
        {QStringLiteral("EGP"), QStringLiteral("E\u00A3"), QStringLiteral("Egyptian Pound")},
        {QStringLiteral("AED"), QStringLiteral("\u062F.\u0625"), QStringLiteral("UAE Dirham")},
        {QStringLiteral("SAR"), QStringLiteral("\uFDFC"), QStringLiteral("Saudi Riyal")},
        {QStringLiteral("QAR"), QStringLiteral("\uFDFC"), QStringLiteral("Qatari Riyal")},
        {QStringLiteral("KWD"), QStringLiteral("\u062F.\u0643"), QStringLiteral("Kuwaiti Dinar")},
        {QStringLiteral("BHD"), QStringLiteral(".\u062F.\u0628"), QStringLiteral("Bahraini Dinar")},
        {QStringLiteral("OMR"), QStringLiteral("\uFDFC"), QStringLiteral("Omani Rial")},
        {QStringLiteral("JOD"), QStringLiteral("\u062F.\u0627"), QStringLiteral("Jordanian Dinar")},
        {QStringLiteral("LBP"), QStringLiteral("\u0644.\u0644"), QStringLiteral("Lebanese Pound")},
        {QStringLiteral("IQD"), QStringLiteral("\u0639.\u062F"), QStringLiteral("Iraqi Dinar")},
        {QStringLiteral("YER"), QStringLiteral("\uFDFC"), QStringLiteral("Yemeni Rial")},
        {QStringLiteral("SYP"), QStringLiteral("\u0644.\u0633"), QStringLiteral("Syrian Pound")},
        {QStringLiteral("LYD"), QStringLiteral("\u0644.\u062F"), QStringLiteral("Libyan Dinar")},
        {QStringLiteral("MAD"), QStringLiteral("\u062F.\u0645."),
         QStringLiteral("Moroccan Dirham")},
        {QStringLiteral("TND"), QStringLiteral("\u062F.\u062A"), QStringLiteral("Tunisian Dinar")},
        {QStringLiteral("DZD"), QStringLiteral("\u062F.\u062C"), QStringLiteral("Algerian Dinar")},
        {QStringLiteral("SDG"), QStringLiteral("\u062C.\u0633."), QStringLiteral("Sudanese Pound")},
        {QStringLiteral("JPY"), QStringLiteral("\u00A5"), QStringLiteral("Japanese Yen")},
        {QStringLiteral("CNY"), QStringLiteral("\u00A5"), QStringLiteral("Chinese Yuan")},
        {QStringLiteral("HKD"), QStringLiteral("HK$"), QStringLiteral("Hong Kong Dollar")},
        {QStringLiteral("TWD"), QStringLiteral("NT$"), QStringLiteral("New Taiwan Dollar")},
        {QStringLiteral("KRW"), QStringLiteral("\u20A9"), QStringLiteral("South Korean Won")},
        {QStringLiteral("INR"), QStringLiteral("\u20B9"), QStringLiteral("Indian Rupee")},
        {QStringLiteral("PKR"), QStringLiteral("\u20A8"), QStringLiteral("Pakistani Rupee")},
        {QStringLiteral("BDT"), QStringLiteral("\u09F3"), QStringLiteral("Bangladeshi Taka")},
        {QStringLiteral("LKR"), QStringLiteral("Rs"), QStringLiteral("Sri Lankan Rupee")},
        {QStringLiteral("NPR"), QStringLiteral("Rs"), QStringLiteral("Nepalese Rupee")},
        {QStringLiteral("AFN"), QStringLiteral("\u060B"), QStringLiteral("Afghan Afghani")},
        {QStringLiteral("MMK"), QStringLiteral("K"), QStringLiteral("Myanmar Kyat")},
        {QStringLiteral("KHR"), QStringLiteral("\u17DB"), QStringLiteral("Cambodian Riel")},
        {QStringLiteral("LAK"), QStringLiteral("\u20AD"), QStringLiteral("Lao Kip")},
        {QStringLiteral("VND"), QStringLiteral("\u20AB"), QStringLiteral("Vietnamese Dong")},
        {QStringLiteral("THB"), QStringLiteral("\u0E3F"), QStringLiteral("Thai Baht")},
        {QStringLiteral("MYR"), QStringLiteral("RM"), QStringLiteral("Malaysian Ringgit")},
        {QStringLiteral("SGD"), QStringLiteral("S$"), QStringLiteral("Singapore Dollar")},
        {QStringLiteral("IDR"), QStringLiteral("Rp"), QStringLiteral("Indonesian Rupiah")},
        {QStringLiteral("PHP"), QStringLiteral("\u20B1"), QStringLiteral("Philippine Peso")},
        {QStringLiteral("BND"), QStringLiteral("B$"), QStringLiteral("Brunei Dollar")},
        {QStringLiteral("MNT"), QStringLiteral("\u20AE"), QStringLiteral("Mongolian Tugrik")},
        {QStringLiteral("KZT"), QStringLiteral("\u20B8"), QStringLiteral("Kazakhstani Tenge")},
        {QStringLiteral("UZS"), QStringLiteral("so'm"), QStringLiteral("Uzbekistani Som")},
        {QStringLiteral("AZN"), QStringLiteral("\u20BC"), QStringLiteral("Azerbaijani Manat")},
        {QStringLiteral("GEL"), QStringLiteral("\u20BE"), QStringLiteral("Georgian Lari")},
        {QStringLiteral("AMD"), QStringLiteral("\u058F"), QStringLiteral("Armenian Dram")},
        {QStringLiteral("TRY"), QStringLiteral("\u20BA"), QStringLiteral("Turkish Lira")},
        {QStringLiteral("ILS"), QStringLiteral("\u20AA"), QStringLiteral("Israeli Shekel")},
        {QStringLiteral("RUB"), QStringLiteral("\u20BD"), QStringLiteral("Russian Ruble")},
        {QStringLiteral("UAH"), QStringLiteral("\u20B4"), QStringLiteral("Ukrainian Hryvnia")},
        {QStringLiteral("CAD"), QStringLiteral("C$"), QStringLiteral("Canadian Dollar")},
        {QStringLiteral("AUD"), QStringLiteral("A$"), QStringLiteral("Australian Dollar")},
        {QStringLiteral("NZD"), QStringLiteral("NZ$"), QStringLiteral("New Zealand Dollar")},
        {QStringLiteral("CHF"), QStringLiteral("CHF"), QStringLiteral("Swiss Franc")},
        {QStringLiteral("SEK"), QStringLiteral("kr"), QStringLiteral("Swedish Krona")},
        {QStringLiteral("NOK"), QStringLiteral("kr"), QStringLiteral("Norwegian Krone")},
        {QStringLiteral("DKK"), QStringLiteral("kr"), QStringLiteral("Danish Krone")},
        {QStringLiteral("ISK"), QStringLiteral("kr"), QStringLiteral("Icelandic Krona")},
        {QStringLiteral("PLN"), QStringLiteral("z\u0142"), QStringLiteral("Polish Zloty")},
        {QStringLiteral("CZK"), QStringLiteral("K\u010D"), QStringLiteral("Czech Koruna")},
        {QStringLiteral("HUF"), QStringLiteral("Ft"), QStringLiteral("Hungarian Forint")},
        {QStringLiteral("RON"), QStringLiteral("lei"), QStringLiteral("Romanian Leu")},
        {QStringLiteral("BGN"), QStringLiteral("\u043B\u0432"), QStringLiteral("Bulgarian Lev")},
        {QStringLiteral("RSD"), QStringLiteral("\u0434\u0438\u043D."),
         QStringLiteral("Serbian Dinar")},
        {QStringLiteral("MDL"), QStringLiteral("L"), QStringLiteral("Moldovan Leu")},
        {QStringLiteral("ALL"), QStringLiteral("L"), QStringLiteral("Albanian Lek")},
        {QStringLiteral("MKD"), QStringLiteral("\u0434\u0435\u043D"),
         QStringLiteral("Macedonian Denar")},
        {QStringLiteral("BRL"), QStringLiteral("R$"), QStringLiteral("Brazilian Real")},
        {QStringLiteral("MXN"), QStringLiteral("MX$"), QStringLiteral("Mexican Peso")},
        {QStringLiteral("ARS"), QStringLiteral("AR$"), QStringLiteral("Argentine Peso")},
        {QStringLiteral("CLP"), QStringLiteral("CL$"), QStringLiteral("Chilean Peso")},
        {QStringLiteral("COP"), QStringLiteral("CO$"), QStringLiteral("Colombian Peso")},
        {QStringLiteral("PEN"), QStringLiteral("S/"), QStringLiteral("Peruvian Sol")},
        {QStringLiteral("DOP"), QStringLiteral("RD$"), QStringLiteral("Dominican Peso")},
        {QStringLiteral("JMD"), QStringLiteral("J$"), QStringLiteral("Jamaican Dollar")},
        {QStringLiteral("ZAR"), QStringLiteral("R"), QStringLiteral("South African Rand")},
        {QStringLiteral("NGN"), QStringLiteral("\u20A6"), QStringLiteral("Nigerian Naira")},
        {QStringLiteral("GHS"), QStringLiteral("\u20B5"), QStringLiteral("Ghanaian Cedi")},
        {QStringLiteral("KES"), QStringLiteral("KSh"), QStringLiteral("Kenyan Shilling")},
        {QStringLiteral("TZS"), QStringLiteral("TSh"), QStringLiteral("Tanzanian Shilling")},
        {QStringLiteral("UGX"), QStringLiteral("USh"), QStringLiteral("Ugandan Shilling")},
        {QStringLiteral("ETB"), QStringLiteral("Br"), QStringLiteral("Ethiopian Birr")},
        {QStringLiteral("XAF"), QStringLiteral("FCFA"),
         QStringLiteral("Central African CFA Franc")},
        {QStringLiteral("XOF"), QStringLiteral("CFA"), QStringLiteral("West African CFA Franc")},
        {QStringLiteral("SOS"), QStringLiteral("Sh"), QStringLiteral("Somali Shilling")},
    };
    // Returned by reference, so each caller sees the same rows at the same addresses for as long
    // as the static list lives. Symbols are no key for a search in it: SAR, QAR, OMR and YER share
    // one sign, JPY and CNY another, and SEK, NOK, DKK and ISK are all "kr".
    return table;
}

// Walks the table from the top and stops at the first match: "EUR" is found at the second row,
// while "XOF" takes the walk almost to the end. There is no failure signal. "eur", " EUR" with a
// leading space, an empty view and an unlisted code all give the USD row. A caller that must tell
// an unknown code from real dollars can compare the returned row's code with the one it asked for.
const CurrencyInfo& Currencies::byCode(QStringView code)
{
    // Bound as a const reference, so the loop uses the list's const iterators and cannot make Qt
    // detach it into a private copy.
    const QList<CurrencyInfo>& table = all();
    // The loop variable must remain a reference. The function returns it, and a by-value `info`
    // would be a local copy that is gone once the function ends, leaving the caller with a
    // dangling reference.
    for (const CurrencyInfo& info : table) {
        if (info.code == code)
            return info;
    }
    // Relies on the table being non-empty with USD in first place; moving another row to the front
    // would silently change the fallback currency.
    return table.front(); // USD
}

} // namespace torv
