/*
 * Builds a complete plain-text mail message, headers and body, as one string whose line breaks are
 * all CRLF.
 */
#include "service/mail_message.h"

#include <cstdio>

namespace torv::backend {

namespace {

// RFC 5322 date in UTC, independent of the process locale.
std::string mailDate(std::time_t t)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_year counts from 1900 and tm_wday from Sunday as 0, which fixes the order of kDays.
    // gmtime_r fills a local struct, so concurrent calls do not share a buffer.
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday],
                  tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return buffer;
}

std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (char c : text) {
        // Existing carriage returns are dropped first, so "a\r\nb" and "a\nb" both become "a\r\nb"
        // and nothing is doubled.
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

std::string composeMail(const OutgoingMail& mail, const std::string& from,
                        const std::string& messageId, const std::string& domain, std::time_t at)
{
    // The conversion runs over the joined text, so headers and body end up alike. The empty line
    // after the last header is what separates it from the body.
    return withCrLf("From: " + from + "\nTo: " + mail.to + "\nSubject: " + mail.subject +
                    "\nDate: " + mailDate(at) + "\nMessage-ID: <" + messageId + "@" + domain +
                    ">\n"
                    "MIME-Version: 1.0\n"
                    "Content-Type: text/plain; charset=utf-8\n"
                    "Content-Transfer-Encoding: 8bit\n\n" +
                    mail.body);
}

} // namespace torv::backend
