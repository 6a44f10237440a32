#pragma once
#include "service/mail_transport.h"

#include <filesystem>
#include <string>

namespace torv::backend {

// Mail as files: each outgoing mail becomes one RFC 822 file in a directory
// that a local mail tool (or a test) picks up. Files are 0600 and named so that they never
// collide; a reader never sees a half-written file.
class MailOutbox final : public MailTransport {
public:
    explicit MailOutbox(std::filesystem::path dir);

    // Throws std::runtime_error when the file cannot be written.
    void send(const OutgoingMail& mail) override;

private:
    std::filesystem::path dir_;
};

} // namespace torv::backend
