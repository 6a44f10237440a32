#pragma once
#include "service/mail_transport.h"

#include <string>

namespace torv::backend {

struct SmtpSettings {
    // smtp://[user@]host[:port] (STARTTLS) or smtps://[user@]host[:port] (TLS from the start).
    std::string url;
    // A file with the password (its first line), readable by the owner only; needed with a user.
    std::string passwordFile;
    std::string caFile; // PEM authorities to trust besides the system's; empty: the system's
    std::string from; // the sender address; empty: the user if it is an address, else noreply@host
    int timeoutSeconds = 30;
};

// The parts of an --smtp-url, or a message for the operator.
struct SmtpUrl {
    bool implicitTls = false;
    std::string user; // decoded
    std::string host;
    int port = 0;
};
// Throws std::invalid_argument with a message for the user.
SmtpUrl parseSmtpUrl(const std::string& url);

// Hands each mail to an SMTP server through libcurl. The connection is always encrypted and the
// server's certificate checked (a mail carries sign-in links), and the password never travels in
// the clear. Each mail is one connection, made on the calling thread.
class SmtpTransport final : public MailTransport {
public:
    // Throws std::runtime_error when the password file is missing, empty or open to others.
    explicit SmtpTransport(SmtpSettings settings);

    void send(const OutgoingMail& mail) override;

private:
    SmtpSettings settings_;
    SmtpUrl url_;
    std::string password_;
    std::string from_;
};

} // namespace torv::backend
