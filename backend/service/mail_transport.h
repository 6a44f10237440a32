#pragma once
#include <string>

namespace torv::backend {

struct OutgoingMail {
    std::string to;
    std::string subject;
    std::string body; // plain text, lines separated by '\n'
};

// Where the server's mail goes: a folder of files, or an SMTP server.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    // Throws std::runtime_error when the mail was not handed on.
    virtual void send(const OutgoingMail& mail) = 0;
};

} // namespace torv::backend
