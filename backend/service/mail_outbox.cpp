#include "service/mail_outbox.h"

#include "service/mail_message.h"
#include "util/crypto.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace torv::backend {

namespace {

void writeAll(int fd, const std::string& content, const std::filesystem::path& path)
{
    size_t written = 0;
    // write() may accept only part of the data, so the loop resumes after the bytes already taken.
    while (written < content.size()) {
        const auto n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0)
            throw std::runtime_error("cannot write " + path.string());
        written += static_cast<size_t>(n);
    }
}

// The millisecond a mail is named by: the clock's, or one past the last mail's when several
// are sent within one millisecond, so the names of one server's mails sort as they were sent.
long long sendingMillis(long long now)
{
    static std::atomic<long long> last{0};
    long long previous = last.load();
    long long next = 0;
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

} // namespace

MailOutbox::MailOutbox(std::filesystem::path dir)
    : dir_(std::move(dir))
{
}

void MailOutbox::send(const OutgoingMail& mail)
{
    std::filesystem::create_directories(dir_);
    const auto now = std::chrono::system_clock::now();
    const auto millis = sendingMillis(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    // Time first so that a directory listing sorts in sending order; the random part keeps the
    // mails of two servers sharing the folder apart.
    const std::string name = std::to_string(millis) + "-" + randomHex(8);
    const auto temp = dir_ / ("." + name + ".tmp");
    const auto final = dir_ / (name + ".eml");

    const std::string message = composeMail(mail, "Torvane <noreply@localhost>", name, "localhost",
                                            std::chrono::system_clock::to_time_t(now));

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + temp.string());
    try {
        writeAll(fd, message, temp);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    std::error_code error;
    std::filesystem::rename(temp, final, error);
    if (error) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot write " + final.string() + ": " + error.message());
    }
}

} // namespace torv::backend
