#pragma once
#include "util/password_hasher.h"

#include <cstddef>
#include <string>
#include <vector>

namespace torv::backend {

struct ServerConfig {
    std::string dataDir;
    // PostgreSQL (postgresql:// or postgres:// URL, or libpq key=value text) shared by every server
    // of a deployment; empty: the SQLite file in the data dir.
    std::string databaseUrl;
    std::string jwtSecretFile; // empty: jwt_secret in the data dir
    std::string host = "127.0.0.1";
    int port = 54321;
    std::string publicUrl;       // empty: http://<host>:<bound port>
    std::string seed = "sample"; // sample | none
    int syntheticGuides = 0;     // extra generated guides, for load tests only
    bool requireEmailConfirmation = false;
    std::string mailDir; // outgoing mail is written here as files; empty: no mail
    // Outgoing mail through this SMTP server instead (smtp[s]://user@host:port), with the
    // password read from a 0600 file.
    std::string smtpUrl;
    std::string smtpPasswordFile;
    std::string smtpCaFile; // extra PEM authorities for the SMTP server's certificate
    std::string mailFrom;   // the sender; empty: the SMTP user if an address, else noreply@host
    // Where links may send the browser (redirect_to); --redirect-allow replaces the default.
    std::vector<std::string> redirectAllow{"torvane://*"};
    int jwtExpirySeconds = 3600;
    int refreshReuseSeconds = 10;
    int loginFailuresBeforeDelay = 5;
    // Sign-ups, and recovery or address-change mails, per client per hour; 0: no cap.
    int requestsPerClientPerHour = 30;
    PasswordHasher::Cost passwordCost = PasswordHasher::Cost::Moderate;
    int threads = 8;   // handler workers (argon2, SQLite and the coach block)
    int ioThreads = 2; // connection threads; never block
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 1024 * 1024;
    int headTimeoutSeconds = 10; // request line and headers
    int bodyTimeoutSeconds = 30; // each body and each response write
    int idleTimeoutSeconds = 10; // a kept-alive connection between requests
    int maxConnections = 1000;
    int maxConnectionsPerClient = 128;
    std::string tlsCertFile; // PEM; with tlsKeyFile the server speaks https only
    std::string tlsKeyFile;
    std::vector<std::string> trustedProxies; // peers whose X-Forwarded-For names the client
    std::string accessLog = "file";          // file | stderr | off
    std::string releasesDir;                 // serve update manifests and images from here
    long long releasesCutAfter = -1;         // testing aid: cut the first image answer; -1 never

    std::string coachProvider = "local"; // local | openai | model
    std::string coachBaseUrl;            // e.g. http://127.0.0.1:8080/v1
    // openai: the provider's model name. model: a GGUF file, a folder with one, or a hub name
    // fetched by scripts/fetch-coach-model; empty takes kDefaultCoachModel.
    std::string coachModel;
    std::string coachEngine;  // model: the llama-server to run; empty: the one the script built
    int coachThreads = 0;     // model: the engine's threads; 0: its own choice
    std::string coachKeyFile; // 0600 file holding the key; else TORV_COACH_API_KEY
    int coachTimeoutSeconds = 90;
    // Guides one user may have written per window (counted in the database, on every server);
    // 0: no limit. A guide the library already holds for the name costs nothing.
    int guideQuota = 10;
    int guideQuotaWindowSeconds = 3600;
};

// The model the coach runs on this machine unless told otherwise (scripts/coach-engine.env says
// which and why).
extern const char* const kDefaultCoachModel;

// Throws std::invalid_argument with a message for the user on a bad command line.
ServerConfig parseCommandLine(const std::vector<std::string>& args);
std::string commandLineUsage();

} // namespace torv::backend
