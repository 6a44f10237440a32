#pragma once
#include <filesystem>
#include <string>

namespace torv::backend {

struct OutgoingMail {
    std::string to;
    std::string subject;
    std::string body; // plain text, lines separated by '\n'
};

// The server has no mail transport: each outgoing mail becomes one RFC 822 file in a directory
// that a local mail tool (or a test) picks up. Files are 0600 and named so that they never
// collide; a reader never sees a half-written file.
class MailOutbox {
public:
    explicit MailOutbox(std::filesystem::path dir);

    // Throws std::runtime_error when the file cannot be written.
    void send(const OutgoingMail& mail) const;

private:
    std::filesystem::path dir_;
};

} // namespace torv::backend
