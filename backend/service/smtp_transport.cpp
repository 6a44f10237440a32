/*
 * Sends each mail over an encrypted SMTP connection of its own. Construction splits the URL, reads
 * the password if the URL names a user and settles the sender address, so a malformed URL or
 * unusable password file throws before any mail is handed over. send() then only reads those
 * members: it composes the message, and libcurl pulls the bytes through readUpload() while
 * curl_easy_perform() blocks. A failed transfer becomes a std::runtime_error.
 */
#include "service/smtp_transport.h"

#include "service/mail_message.h"
#include "util/crypto.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace torv::backend {

namespace {

// libcurl's global set-up has to come before the first transfer handle and is wanted once per
// process, however many transports are built. A second thread arriving here waits until the first
// has finished it.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The first line of a file only its owner may read: a password readable by others is refused
// rather than used.
std::string readPasswordFile(const std::string& path)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw std::runtime_error("cannot open the SMTP password file " + path);
    // The checks look at the open descriptor, not the path, so they describe the very file that is
    // read even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error("the SMTP password file " + path + " is not a regular file");
    }
    // 0077 covers every group and other permission bit: mode 0640 leaves 0040 and is refused,
    // while 0600 and 0400 leave 0.
    if ((st.st_mode & 0077) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        throw std::runtime_error("the SMTP password file " + path +
                                 " must be owned by this user and have mode 0600");
    }
    std::string content;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() < 4096)
        content.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // Without a line break `end` is npos, and substr keeps everything that was read.
    const auto end = content.find_first_of("\r\n");
    content = content.substr(0, end);
    if (content.empty())
        throw std::runtime_error("the SMTP password file " + path + " is empty");
    return content;
}

std::string percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // The end pointer shows whether both characters after the percent sign were hex digits:
        // "%40" becomes "@", while "%4" at the end or "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr ==
                text.data() + i + 3) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Upload {
    const std::string& text;
    size_t offset = 0;
};

// libcurl calls this repeatedly with a buffer of size * count bytes. The offset remembers how much
// has gone out, and once nothing is left the result is 0, which libcurl takes as the end of the
// mail.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto& upload = *static_cast<Upload*>(user);
    const size_t n = std::min(size * count, upload.text.size() - upload.offset);
    std::copy_n(upload.text.data() + upload.offset, n, buffer);
    upload.offset += n;
    return n;
}

} // namespace

SmtpUrl parseSmtpUrl(const std::string& url)
{
    const std::string usage = "--smtp-url expects smtp://user@host:port or smtps://user@host:port";
    SmtpUrl out;
    std::string rest;
    if (url.rfind("smtp://", 0) == 0) {
        rest = url.substr(7);
    } else if (url.rfind("smtps://", 0) == 0) {
        out.implicitTls = true;
        rest = url.substr(8);
    } else {
        throw std::invalid_argument(usage);
    }
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    if (rest.find_first_of("/?#") != std::string::npos)
        throw std::invalid_argument(usage);
    const auto at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string user = rest.substr(0, at);
        // Tested before decoding, so a user name that really contains a colon can still be given
        // as "%3A".
        if (user.find(':') != std::string::npos) {
            throw std::invalid_argument(
                "--smtp-url must not hold a password: put it in --smtp-password-file");
        }
        out.user = percentDecode(user);
        rest = rest.substr(at + 1);
    }
    const auto colon = rest.rfind(':');
    const bool bracketed = !rest.empty() && rest.front() == '[';
    // A colon inside brackets belongs to an IPv6 address. In "[::1]" the last colon is at 2 and
    // the bracket at 4, so there is no port; in "[::1]:2525" the colon at 5 follows the bracket
    // and starts one.
    const bool hasPort = colon != std::string::npos && (!bracketed || rest.find(']') < colon);
    out.host = hasPort ? rest.substr(0, colon) : rest;
    out.port = out.implicitTls ? 465 : 587;
    if (hasPort) {
        const std::string port = rest.substr(colon + 1);
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The number must use up the whole text: "25x", an empty port, 0 and 70000 are all
        // refused.
        if (port.empty() || error != std::errc() || end != port.data() + port.size() || value < 1 ||
            value > 65535) {
            throw std::invalid_argument(usage);
        }
        out.port = value;
    }
    if (out.host.empty() || out.host.find_first_of(" @%") != std::string::npos)
        throw std::invalid_argument(usage);
    return out;
}

// url_ is parsed from the settings_ member because the parameter has been moved from by then. This
// relies on settings_ being declared before url_ in the class.
SmtpTransport::SmtpTransport(SmtpSettings settings)
    : settings_(std::move(settings))
    , url_(parseSmtpUrl(settings_.url))
{
    initCurlOnce();
    if (!url_.user.empty()) {
        if (settings_.passwordFile.empty())
            throw std::runtime_error("an SMTP user needs --smtp-password-file");
        password_ = readPasswordFile(settings_.passwordFile);
    }
    from_ = settings_.from;
    if (from_.empty())
        from_ = url_.user.find('@') != std::string::npos ? url_.user : "noreply@" + url_.host;
}

void SmtpTransport::send(const OutgoingMail& mail)
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl)
        throw std::runtime_error("SMTP: cannot start a transfer");
    const auto now = std::chrono::system_clock::now();
    // The last-but-one argument is the sender's domain. If from_ has no "@", npos + 1 wraps to 0
    // and the whole string is passed.
    const std::string message =
        composeMail(mail, "Torvane <" + from_ + ">", randomHex(16),
                    from_.substr(from_.find('@') + 1), std::chrono::system_clock::to_time_t(now));
    // Holds a reference to `message`, and libcurl holds a pointer to this struct, so both must
    // stay alive until the transfer returns.
    Upload upload{message};
    const std::string target = std::string(url_.implicitTls ? "smtps://" : "smtp://") + url_.host +
                               ":" + std::to_string(url_.port);
    const std::string sender = "<" + from_ + ">";
    const std::string recipient = "<" + mail.to + ">";
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, recipient.c_str()), curl_slist_free_all);
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // STARTTLS is required, not tried: no password and no link goes out unencrypted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (!url_.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, url_.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.c_str());
    // libcurl keeps this pointer without copying the list, so `recipients` must outlive the
    // transfer too.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    // Worker threads: no signals for time-outs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    // Limits the whole transfer, connecting included, whereas the 10 seconds above limit
    // connecting alone.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(settings_.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        // The error buffer can stay empty on a failure, so the general text for the code comes
        // first and the detail is added only if there is one.
        throw std::runtime_error("SMTP to " + url_.host + ":" + std::to_string(url_.port) +
                                 " failed: " + curl_easy_strerror(result) +
                                 (error[0] != '\0' ? std::string(" (") + error + ")" : ""));
    }
}

} // namespace torv::backend
