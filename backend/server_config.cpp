/*
 * Turns the argument list into a ServerConfig in two stages. The loop takes one option at a time
 * and checks its value alone, and options that are not given keep the defaults of the struct.
 * Rules that involve several options wait until the loop has ended, because options may come in
 * any order. The checks here report a problem by throwing std::invalid_argument with a message
 * that names the option, so a caller gets either a complete configuration or an exception.
 */
#include "server_config.h"

#include "domain/redirect_url.h"
#include "service/smtp_transport.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#ifndef TORV_COACH_DEFAULT_MODEL
#error "TORV_COACH_DEFAULT_MODEL names the default model (scripts/coach-engine.env)"
#endif

namespace torv::backend {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this file only.
const char* const kDefaultCoachModel = TORV_COACH_DEFAULT_MODEL;

namespace {

// Accepts a value only if the whole text is a decimal number within min and max, both included.
// from_chars skips no blanks and takes no plus sign. For "80x" it reads 80 and stops at the x,
// which the end pointer check catches; a number too large for int is reported through ec.
int parseInt(const std::string& flag, const std::string& value, int min, int max)
{
    int n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || n < min ||
        n > max) {
        throw std::invalid_argument(flag + " expects a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max));
    }
    return n;
}

} // namespace

// Written by hand, apart from the option chain in parseCommandLine, so a new option has to be
// added in both places.
std::string commandLineUsage()
{
    return "usage: torvane-backend --data-dir DIR [--host ADDR] [--port N] [--seed sample|none]\n"
           "                       [--database postgresql://...] [--jwt-secret-file FILE]\n"
           "                       [--require-email-confirmation] [--public-url URL]\n"
           "                       [--mail-dir DIR] [--redirect-allow PATTERN[,PATTERN]]...\n"
           "                       [--smtp-url smtp[s]://USER@HOST:PORT --smtp-password-file "
           "FILE]\n"
           "                       [--smtp-ca-file FILE] [--mail-from ADDRESS]\n"
           "                       [--signups-per-client N]\n"
           "                       [--jwt-expiry SECONDS] [--password-cost "
           "minimum|moderate|interactive]\n"
           "                       [--synthetic-guides N] [--threads N] [--access-log "
           "file|stderr|off]\n"
           "                       [--coach local|openai|model] [--coach-base-url URL]\n"
           "                       [--coach-model NAME|PATH] [--coach-engine FILE]\n"
           "                       [--coach-threads N]\n"
           "                       [--coach-key-file FILE] [--coach-timeout SECONDS]\n"
           "                       [--guide-quota N] [--guide-quota-window SECONDS]\n"
           "                       [--io-threads N] [--max-header-bytes N] [--max-body-bytes N]\n"
           "                       [--head-timeout SECONDS] [--body-timeout SECONDS]\n"
           "                       [--idle-timeout SECONDS] [--max-connections N]\n"
           "                       [--max-connections-per-client N] [--tls-cert FILE --tls-key "
           "FILE]\n"
           "                       [--trusted-proxy ADDR]...\n"
           "                       [--releases-dir DIR [--releases-cut-after BYTES]]\n";
}

// Expects the options without the program name, since the first element is already read as an
// option. When an option is repeated the last value wins, except for --redirect-allow and
// --trusted-proxy, which collect their values.
ServerConfig parseCommandLine(const std::vector<std::string>& args)
{
    ServerConfig config;
    bool redirectAllowGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Consumes the next argument by moving i, so a branch must call it just once. The argument
        // is taken as it is, even if it begins with dashes. flag stays bound to the option itself,
        // so later messages still name the option and not its value.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw std::invalid_argument(flag + " expects a value");
            return args[++i];
        };
        if (flag == "--data-dir") {
            config.dataDir = value();
        } else if (flag == "--database") {
            config.databaseUrl = value();
            // An empty URL means SQLite in the config, so an empty argument, say from an unset
            // shell variable, is refused instead of quietly choosing another database.
            if (config.databaseUrl.empty())
                throw std::invalid_argument("--database expects a PostgreSQL URL");
        } else if (flag == "--jwt-secret-file") {
            config.jwtSecretFile = value();
        } else if (flag == "--host") {
            config.host = value();
        } else if (flag == "--port") {
            // 0 is allowed: by socket convention it asks the system for a free port.
            config.port = parseInt(flag, value(), 0, 65535);
        } else if (flag == "--public-url") {
            config.publicUrl = value();
        } else if (flag == "--seed") {
            config.seed = value();
            if (config.seed != "sample" && config.seed != "none")
                throw std::invalid_argument("--seed expects sample or none");
        } else if (flag == "--synthetic-guides") {
            // With ids starting at kFirstSyntheticId, the largest count fills 100000 to 199999.
            config.syntheticGuides = parseInt(flag, value(), 0, 100000);
        } else if (flag == "--require-email-confirmation") {
            config.requireEmailConfirmation = true;
        } else if (flag == "--mail-dir") {
            config.mailDir = value();
        } else if (flag == "--redirect-allow") {
            // The first use drops the built-in default and later uses add to the list. An empty
            // value therefore leaves no pattern at all.
            if (!redirectAllowGiven)
                config.redirectAllow.clear();
            redirectAllowGiven = true;
            const std::string list = value();
            size_t start = 0;
            // Cuts the list at its commas. In a text of 7 characters with a comma at position 3,
            // the pieces are 0 to 2 and 4 to 6; start then becomes 8 and the loop ends. Empty
            // pieces, as after a trailing comma, are skipped.
            while (start <= list.size()) {
                const auto end = std::min(list.find(',', start), list.size());
                const auto pattern = list.substr(start, end - start);
                // Parsed only to check it; the text itself is what gets stored.
                if (end > start && !RedirectPattern::parse(pattern)) {
                    throw std::invalid_argument(
                        "--redirect-allow: \"" + pattern +
                        "\" is no pattern scheme://host[:port][/path] (\"*\" stays within one "
                        "host label or path segment, \"**\" only in the path, no query)");
                }
                if (end > start)
                    config.redirectAllow.push_back(pattern);
                start = end + 1;
            }
        } else if (flag == "--smtp-url") {
            config.smtpUrl = value();
            // The result is dropped: the call is there so that a malformed URL is refused at
            // startup and not at the first mail.
            parseSmtpUrl(config.smtpUrl);
        } else if (flag == "--smtp-password-file") {
            config.smtpPasswordFile = value();
        } else if (flag == "--smtp-ca-file") {
            config.smtpCaFile = value();
        } else if (flag == "--mail-from") {
            config.mailFrom = value();
            // Refuses display names such as "Name <a@b>", and line breaks, which could start
            // another header line in a mail. An empty value fails too, having no @.
            if (config.mailFrom.find('@') == std::string::npos ||
                config.mailFrom.find_first_of(" <>\r\n\"") != std::string::npos) {
                throw std::invalid_argument("--mail-from expects a plain address");
            }
        } else if (flag == "--signups-per-client") {
            // Wider than the option's name: the field also caps recovery and address-change mails.
            config.requestsPerClientPerHour = parseInt(flag, value(), 0, 1000000);
        } else if (flag == "--jwt-expiry") {
            // At most seven days, 604800 seconds.
            config.jwtExpirySeconds = parseInt(flag, value(), 1, 7 * 24 * 3600);
        } else if (flag == "--password-cost") {
            const auto v = value();
            if (v == "minimum")
                config.passwordCost = PasswordHasher::Cost::Minimum;
            else if (v == "moderate")
                config.passwordCost = PasswordHasher::Cost::Moderate;
            else if (v == "interactive")
                config.passwordCost = PasswordHasher::Cost::Interactive;
            else
                throw std::invalid_argument(
                    "--password-cost expects minimum, moderate or interactive");
        } else if (flag == "--threads") {
            config.threads = parseInt(flag, value(), 1, 256);
        } else if (flag == "--io-threads") {
            config.ioThreads = parseInt(flag, value(), 1, 64);
        } else if (flag == "--max-header-bytes") {
            config.maxHeaderBytes =
                static_cast<std::size_t>(parseInt(flag, value(), 1024, 1024 * 1024));
        } else if (flag == "--max-body-bytes") {
            // The upper bound, 1 GiB or 1073741824, still fits the int that parseInt returns; 2
            // GiB would not.
            config.maxBodyBytes =
                static_cast<std::size_t>(parseInt(flag, value(), 1024, 1024 * 1024 * 1024));
        } else if (flag == "--head-timeout") {
            config.headTimeoutSeconds = parseInt(flag, value(), 1, 3600);
        } else if (flag == "--body-timeout") {
            config.bodyTimeoutSeconds = parseInt(flag, value(), 1, 3600);
        } else if (flag == "--idle-timeout") {
            config.idleTimeoutSeconds = parseInt(flag, value(), 1, 3600);
        } else if (flag == "--max-connections") {
            config.maxConnections = parseInt(flag, value(), 1, 1000000);
        } else if (flag == "--max-connections-per-client") {
            config.maxConnectionsPerClient = parseInt(flag, value(), 1, 1000000);
        } else if (flag == "--tls-cert") {
            config.tlsCertFile = value();
        } else if (flag == "--tls-key") {
            config.tlsKeyFile = value();
        } else if (flag == "--trusted-proxy") {
            const std::string proxy = value();
            unsigned char binary[16];
            if (::inet_pton(AF_INET, proxy.c_str(), binary) != 1 &&
                ::inet_pton(AF_INET6, proxy.c_str(), binary) != 1) {
                throw std::invalid_argument("--trusted-proxy expects an IPv4 or IPv6 address");
            }
            config.trustedProxies.push_back(proxy);
        } else if (flag == "--access-log") {
            config.accessLog = value();
            if (config.accessLog != "file" && config.accessLog != "stderr" &&
                config.accessLog != "off") {
                throw std::invalid_argument("--access-log expects file, stderr or off");
            }
        } else if (flag == "--releases-dir") {
            config.releasesDir = value();
        } else if (flag == "--releases-cut-after") {
            // 0 is a real setting here. The default of -1 cannot be typed, so it reliably means
            // that the option was not given.
            config.releasesCutAfter = parseInt(flag, value(), 0, 2'000'000'000);
        } else if (flag == "--coach") {
            config.coachProvider = value();
            if (config.coachProvider != "local" && config.coachProvider != "openai" &&
                config.coachProvider != "model") {
                throw std::invalid_argument("--coach expects local, openai or model");
            }
        } else if (flag == "--coach-base-url") {
            config.coachBaseUrl = value();
        } else if (flag == "--coach-model") {
            config.coachModel = value();
        } else if (flag == "--coach-engine") {
            config.coachEngine = value();
        } else if (flag == "--coach-threads") {
            // Starts at 1, so the default 0, the engine's own choice, is had by leaving the option
            // out.
            config.coachThreads = parseInt(flag, value(), 1, 256);
        } else if (flag == "--coach-key-file") {
            config.coachKeyFile = value();
        } else if (flag == "--coach-timeout") {
            config.coachTimeoutSeconds = parseInt(flag, value(), 1, 600);
        } else if (flag == "--guide-quota") {
            config.guideQuota = parseInt(flag, value(), 0, 1000000);
        } else if (flag == "--guide-quota-window") {
            config.guideQuotaWindowSeconds = parseInt(flag, value(), 1, 30 * 24 * 3600);
        } else {
            // Also reached by a stray value that no option consumed.
            throw std::invalid_argument("unknown option " + flag);
        }
    }
    // Also catches an explicitly empty directory.
    if (config.dataDir.empty())
        throw std::invalid_argument("--data-dir is required");
    if (!config.smtpUrl.empty() && !config.mailDir.empty())
        throw std::invalid_argument("--smtp-url and --mail-dir exclude each other");
    // Parsed again because the password option may stand before or after the URL. Only a URL with
    // a user needs a password file.
    if (!config.smtpUrl.empty() && !parseSmtpUrl(config.smtpUrl).user.empty() &&
        config.smtpPasswordFile.empty()) {
        throw std::invalid_argument("--smtp-url with a user needs --smtp-password-file");
    }
    if (config.smtpUrl.empty() &&
        (!config.smtpPasswordFile.empty() || !config.smtpCaFile.empty())) {
        throw std::invalid_argument("--smtp-password-file and --smtp-ca-file need --smtp-url");
    }
    // Comparing the two empty states is true when exactly one file is given.
    if (config.tlsCertFile.empty() != config.tlsKeyFile.empty())
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    if (config.releasesCutAfter >= 0 && config.releasesDir.empty())
        throw std::invalid_argument("--releases-cut-after needs --releases-dir");
    if (config.coachProvider == "openai" &&
        (config.coachBaseUrl.empty() || config.coachModel.empty())) {
        throw std::invalid_argument("--coach openai needs --coach-base-url and --coach-model");
    }
    // Filled in for this provider alone; with openai a missing model is an error above, since the
    // local default would mean nothing to a remote service.
    if (config.coachProvider == "model" && config.coachModel.empty())
        config.coachModel = kDefaultCoachModel;
    return config;
}

} // namespace torv::backend
