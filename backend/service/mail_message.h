#pragma once
#include "service/mail_transport.h"

#include <ctime>
#include <string>

namespace torv::backend {

// An outgoing mail as RFC 5322 text with CRLF line ends: From, To, Subject, Date, Message-ID and a
// plain UTF-8 body. messageId is the part before "@domain" of the Message-ID.
std::string composeMail(const OutgoingMail& mail, const std::string& from,
                        const std::string& messageId, const std::string& domain, std::time_t at);

} // namespace torv::backend
