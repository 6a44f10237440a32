// Mail through a real SMTP server started for the test (Debian's aiosmtpd): STARTTLS with a
// certificate made for the test, a user with a password, and each accepted message kept as a file.
#include "test_support.h"

#include "server_config.h"
#include "service/smtp_transport.h"
#include "util/base64url.h"
#include "util/crypto.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
const httplib::Headers kApiVersion{{"X-Supabase-Api-Version", "2024-01-01"}};
constexpr const char* kUser = "mailer@example.com";
constexpr const char* kPassword = "s3cret pass";

// Debian's python3 holds python3-aiosmtpd; another python3 earlier on PATH may not.
std::string debianPython()
{
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

void makeCertificate(const fs::path& cert, const fs::path& key)
{
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key.string() + " -out " + cert.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
}

void writePrivate(const fs::path& path, const std::string& text, mode_t mode = 0600)
{
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// The SMTP server process; it stops when its input closes (also when this process dies).
class SmtpSink {
public:
    explicit SmtpSink(const fs::path& dir)
        : cert_(dir / "cert.pem")
        , key_(dir / "key.pem")
        , out_(dir / "received")
    {
        makeCertificate(cert_, key_);
        fs::create_directories(out_);
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        const std::string python = debianPython();
        // The server's own account of refused sessions goes to a file next to the mail.
        const auto log = dir / "smtp.log";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0)
                ::dup2(err, STDERR_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            ::execlp(python.c_str(), python.c_str(), TORV_SMTP_SINK_SCRIPT, cert_.c_str(),
                     key_.c_str(), kUser, kPassword, out_.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        if (line.rfind("port ", 0) == 0)
            port_ = std::stoi(line.substr(5));
    }

    ~SmtpSink()
    {
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0) {
            for (int i = 0; i < 100; ++i) {
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    int port() const { return port_; }
    const fs::path& cert() const { return cert_; }

    // The messages received so far, waiting (bounded) until there are at least `count`.
    std::vector<json> received(size_t count = 0) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::vector<json> messages;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(out_)) {
                if (entry.path().extension() == ".json")
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                std::ifstream in(file);
                messages.push_back(json::parse(in));
            }
            if (messages.size() >= count || std::chrono::steady_clock::now() > deadline)
                return messages;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    fs::path cert_;
    fs::path key_;
    fs::path out_;
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

std::string smtpUrl(int port)
{
    return "smtp://mailer%40example.com@127.0.0.1:" + std::to_string(port);
}

SmtpSettings settingsFor(const SmtpSink& sink, const fs::path& passwordFile)
{
    return {smtpUrl(sink.port()), passwordFile.string(), sink.cert().string(), "", 10};
}

TEST(SmtpMail, AConfirmationLinkArrivesOverStartTlsWithTheUsersPassword)
{
    TempDir dir;
    SmtpSink sink(dir.path);
    ASSERT_GT(sink.port(), 0) << "the SMTP server did not start (is python3-aiosmtpd installed?)";
    const auto passwordFile = dir.path / "smtp-password";
    writePrivate(passwordFile, std::string(kPassword) + "\n");

    auto config = LiveServer::defaultConfig();
    config.requireEmailConfirmation = true;
    config.seed = "none";
    config.smtpUrl = smtpUrl(sink.port());
    config.smtpPasswordFile = passwordFile.string();
    config.smtpCaFile = sink.cert().string();
    LiveServer server(config);
    const std::string email = server.uniqueEmail();
    const std::string verifier = base64UrlEncode(randomBytes(40));
    const auto reply =
        server.call("POST", "/auth/v1/signup?redirect_to=" + urlEncode("torvane://auth-callback"),
                    json{{"email", email},
                         {"password", "correct horse"},
                         {"code_challenge", base64UrlEncode(sha256Raw(verifier))},
                         {"code_challenge_method", "s256"}}
                        .dump(),
                    kApiVersion);
    ASSERT_EQ(reply.status, 200) << reply.body;

    const auto messages = sink.received(1);
    ASSERT_EQ(messages.size(), 1u);
    const auto& m = messages[0];
    EXPECT_TRUE(m["tls"].get<bool>()) << "STARTTLS before anything else";
    EXPECT_TRUE(m["authenticated"].get<bool>());
    EXPECT_EQ(m["from"], kUser);
    EXPECT_EQ(m["to"], json::array({email}));
    const std::string data = m["data"];
    EXPECT_NE(data.find("Subject: Confirm Your Signup\r\n"), std::string::npos) << data;
    EXPECT_NE(data.find("To: " + email + "\r\n"), std::string::npos);
    const std::string site = "http://127.0.0.1:" + std::to_string(server.port());
    const std::string link = verifyLinkIn(data, site);
    ASSERT_FALSE(link.empty()) << data;
    const auto followed = server.call("GET", link.substr(site.size()), {}, {}, false);
    EXPECT_EQ(followed.status, 303);
    EXPECT_NE(followed.header("Location").find("code="), std::string::npos)
        << "the mailed link works";
}

TEST(SmtpMail, NothingIsSentWithAWrongPasswordOrAnUntrustedCertificate)
{
    TempDir dir;
    SmtpSink sink(dir.path);
    ASSERT_GT(sink.port(), 0);
    const auto right = dir.path / "right";
    const auto wrong = dir.path / "wrong";
    writePrivate(right, kPassword);
    writePrivate(wrong, "not it");
    const OutgoingMail mail{"someone@example.com", "Hello", "Hi\n"};
    struct Case {
        const char* name;
        SmtpSettings settings;
    };
    auto untrusted = settingsFor(sink, right);
    untrusted.caFile.clear();
    const Case cases[] = {
        {"a wrong password", settingsFor(sink, wrong)},
        {"a certificate no authority vouches for", untrusted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTransport transport(c.settings);
        EXPECT_THROW(transport.send(mail), std::runtime_error);
    }
    EXPECT_TRUE(sink.received().empty());
    SmtpTransport working(settingsFor(sink, right));
    EXPECT_NO_THROW(working.send(mail));
    EXPECT_EQ(sink.received(1).size(), 1u);

    SCOPED_TRACE("a sign-up whose mail fails says so");
    auto config = LiveServer::defaultConfig();
    config.requireEmailConfirmation = true;
    config.smtpUrl = smtpUrl(sink.port());
    config.smtpPasswordFile = wrong.string();
    config.smtpCaFile = sink.cert().string();
    LiveServer server(config);
    const auto reply = server.call("POST", "/auth/v1/signup",
                                   json{{"email", server.uniqueEmail()},
                                        {"password", "correct horse"},
                                        {"code_challenge", std::string(43, 'c')},
                                        {"code_challenge_method", "plain"}}
                                       .dump(),
                                   kApiVersion);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.json["message"], "Error sending confirmation email");
}

TEST(SmtpMail, APasswordFileOthersCanReadIsRefused)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        mode_t mode;
        bool exists;
    };
    const Case cases[] = {
        {"readable by the group", kPassword, 0640, true},
        {"readable by everyone", kPassword, 0644, true},
        {"empty", "", 0600, true},
        {"missing", "", 0600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path / (std::string("pw-") + std::to_string(c.mode) + c.content);
        if (c.exists)
            writePrivate(file, c.content, c.mode);
        EXPECT_THROW(SmtpTransport({smtpUrl(2525), file.string(), "", "", 10}), std::runtime_error);
    }
}

TEST(SmtpMail, CommandLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool accepted;
    };
    const Case cases[] = {
        {"STARTTLS with a user",
         {"--smtp-url", "smtp://me@mail.example.com:587", "--smtp-password-file", "/p"},
         true},
        {"TLS from the start",
         {"--smtp-url", "smtps://me@mail.example.com", "--smtp-password-file", "/p"},
         true},
        {"no user, no password", {"--smtp-url", "smtp://relay.example.com:25"}, true},
        {"a password in the URL",
         {"--smtp-url", "smtp://me:secret@mail.example.com:587", "--smtp-password-file", "/p"},
         false},
        {"a user without a password file", {"--smtp-url", "smtp://me@mail.example.com"}, false},
        {"another scheme", {"--smtp-url", "http://mail.example.com"}, false},
        {"a bad port", {"--smtp-url", "smtp://mail.example.com:99999"}, false},
        {"both transports", {"--smtp-url", "smtp://relay.example.com", "--mail-dir", "/m"}, false},
        {"a password file without a server", {"--smtp-password-file", "/p"}, false},
        {"a sender that is no address", {"--mail-from", "Torvane"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = c.args;
        args.insert(args.begin(), {"--data-dir", "/tmp/x"});
        if (c.accepted)
            EXPECT_NO_THROW(parseCommandLine(args));
        else
            EXPECT_THROW(parseCommandLine(args), std::invalid_argument);
    }
    const auto parsed = parseSmtpUrl("smtp://mailer%40example.com@127.0.0.1:2525");
    EXPECT_EQ(parsed.user, "mailer@example.com");
    EXPECT_EQ(parsed.host, "127.0.0.1");
    EXPECT_EQ(parsed.port, 2525);
    EXPECT_FALSE(parsed.implicitTls);
}

} // namespace
} // namespace torv::backend::test
