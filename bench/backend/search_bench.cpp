// Measures search_teardowns: per-query p50/p95/worst in process, the HTTP round trip on loopback,
// and the ranking cases that matter (exact model first, aliases, typos).
#include "domain/search_index.h"
#include "http/backend_server.h"
#include "seed/sample_library.h"
#include "server_config.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using torv::backend::SearchIndex;

// Latencies of one set of samples, in the unit of the input, here microseconds.
struct Stats {
    double p50, p95, p99, worst;
};

// Takes the samples by value, so sorting them leaves the caller's list in its order. There must be
// at least one sample, as both the index and back() rely on it.
Stats stats(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    auto at = [&](double q) {
        // Picks an existing sample without interpolating: with 2000 samples, p50 is element 1000
        // of the sorted list, counted from 0. The min would keep a q of 1 on the last element.
        return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))];
    };
    return {at(0.5), at(0.95), at(0.99), us.back()};
}

// Mixes exact models, misspellings, single broad words, long phrases, bare punctuation and an
// unknown device, as each may cost the index a different amount of work. The HTTP part cycles
// through the same list.
const std::vector<std::string> kQueries{"iPhone 13",
                                        "ipohne 13",
                                        "iphone",
                                        "galaxy s21 ultra",
                                        "samsung",
                                        "gopro hero 9",
                                        "ps5",
                                        "playstation 5",
                                        "macbok air m2",
                                        "thinkpad t480",
                                        "steam deck",
                                        "nintendo switch",
                                        "xbox controller",
                                        "dji mini 3",
                                        "apple watch series 6",
                                        "iphone x battery replacement",
                                        "battery replacement",
                                        "screen replacement teardown",
                                        "the best way to fix my phone battery replacement screen",
                                        "pixel 7a",
                                        "kindle paperwhite",
                                        "???",
                                        "zzzz unknown device"};

} // namespace

int main(int argc, char** argv)
{
    const int guides = argc > 1 ? std::atoi(argv[1]) : 2000;
    // Calls per query in process, but the total number of calls over HTTP. It must be at least 1,
    // since stats needs a sample.
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2000;

    std::vector<torv::backend::SearchDocument> docs;
    for (const auto& r : torv::backend::syntheticLibrary(guides, 1))
        docs.push_back({r.id, r.title, r.difficulty, r.keywords});
    // The clock starts once the documents are ready, so generating them does not count as index
    // building.
    const auto buildStart = Clock::now();
    const SearchIndex index(std::move(docs));
    std::printf("index of %zu guides built in %.1f ms\n\n", index.size(),
                std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count());

    std::printf("%-58s %9s %9s %9s %9s  %s\n", "in-process query", "p50 us", "p95 us", "p99 us",
                "worst us", "first hit");
    std::vector<double> all;
    double worstOverall = 0;
    for (const auto& q : kQueries) {
        std::vector<double> us;
        us.reserve(static_cast<size_t>(rounds));
        // Declared outside the loop so that the last round's hits remain for the report line.
        // Assigning to it lies within the timed span, so releasing the previous round's hits is
        // measured too.
        std::vector<torv::backend::SearchHit> hits;
        for (int i = 0; i < rounds; ++i) {
            const auto t0 = Clock::now();
            hits = index.search(q, 8);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        // Keeps the raw samples, because an overall percentile cannot be worked out from the
        // percentiles of single queries. Each query adds the same number of samples and so weighs
        // the same.
        all.insert(all.end(), us.begin(), us.end());
        const auto s = stats(us);
        worstOverall = std::max(worstOverall, s.worst);
        std::printf("%-58s %9.1f %9.1f %9.1f %9.1f  %s\n", q.substr(0, 58).c_str(), s.p50, s.p95,
                    s.p99, s.worst, hits.empty() ? "-" : hits[0].title.c_str());
    }
    const auto overall = stats(all);
    std::printf("%-58s %9.1f %9.1f %9.1f %9.1f\n", "ALL QUERIES", overall.p50, overall.p95,
                overall.p99, worstOverall);
    std::printf("(worst = single slowest call; on a shared machine it includes preemption by other "
                "processes)\n\n");

    // Ranking checks: the named model first, and nothing for a model the library lacks.
    struct Check {
        const char* query;
        const char* firstMustContain; // nullptr: no result at all
        // Text that marks a near variant which must not take first place; nullptr sets no such
        // limit.
        const char* firstMustNotContain = nullptr;
    };
    int failures = 0;
    // "iPhone 13 mini" also contains "iPhone 13", so the plain query needs "mini" ruled out as
    // well; "Slim" does the same for ps5. Titles are compared with case, so the expected text must
    // be spelled as in the library.
    for (const Check& c :
         {Check{"gopro hero 9", "HERO 9"}, Check{"ps5", "PlayStation 5", "Slim"},
          Check{"ipohne 13", "iPhone 13"}, Check{"macbok air m2", "MacBook Air M2"},
          Check{"IPHONE 13", "iPhone 13"}, Check{"iphone 13", "iPhone 13", "mini"},
          Check{"fairphone 5", nullptr}, Check{"iphone 17", nullptr}}) {
        const auto hits = index.search(c.query, 8);
        const std::string first = hits.empty() ? std::string() : hits[0].title;
        // Where no result is wanted, a single hit already fails the check. Otherwise an empty
        // result leaves first empty, in which the wanted text is not found, so it fails too.
        const bool ok = c.firstMustContain == nullptr
                            ? hits.empty()
                            : first.find(c.firstMustContain) != std::string::npos &&
                                  (c.firstMustNotContain == nullptr ||
                                   first.find(c.firstMustNotContain) == std::string::npos);
        // Failures are counted and do not end the run, so the remaining cases and the HTTP timing
        // still print; the exit status reports them at the end.
        failures += ok ? 0 : 1;
        std::printf("ranking %-16s -> %-45s %s\n", c.query, hits.empty() ? "-" : first.c_str(),
                    ok ? "ok" : "WRONG");
    }

    // HTTP round trip from a keep-alive client on loopback.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("torv-search-bench-" + std::to_string(std::random_device{}()));
    // The server runs inside this process on a randomly named temporary folder, which keeps its
    // data apart from that of other runs. It gets the same number of synthetic guides as the index
    // above.
    torv::backend::ServerConfig config;
    config.dataDir = dir.string();
    // Port 0 lets the system pick a free port, so the client below has to ask the server for the
    // real one.
    config.port = 0;
    config.seed = "sample";
    config.syntheticGuides = guides;
    config.accessLog = "off";
    {
        // The inner scope ends the lives of client and server before remove_all deletes the folder
        // they worked on.
        torv::backend::BackendServer server(config);
        server.start();
        httplib::Client client("127.0.0.1", server.port());
        // Calls reuse one connection, so the samples after the first do not include a TCP
        // handshake.
        client.set_keep_alive(true);
        // Otherwise Nagle's algorithm may hold back a small write until earlier data is
        // acknowledged, a delay that would swamp timings in microseconds.
        client.set_tcp_nodelay(true);
        const httplib::Headers headers{{"apikey", server.anonKey()},
                                       {"Authorization", "Bearer " + server.anonKey()}};
        std::vector<double> us;
        for (int i = 0; i < rounds; ++i) {
            // Takes the queries in turn: 2000 calls over 23 queries give each one 86 or 87
            // samples.
            const auto& q = kQueries[static_cast<size_t>(i) % kQueries.size()];
            // Built before the clock starts, so the client's JSON work stays out of the round
            // trip.
            const std::string body = nlohmann::json{{"q", q}, {"max_results", 8}}.dump();
            const auto t0 = Clock::now();
            auto res =
                client.Post("/rest/v1/rpc/search_teardowns", headers, body, "application/json");
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            // An empty res means that no response came, so it is tested before the status is read.
            // One failed call ends the run, as error replies would distort the percentiles.
            if (!res || res->status != 200) {
                std::printf("HTTP request failed\n");
                return 1;
            }
        }
        const auto s = stats(us);
        std::printf("\nHTTP round trip (keep-alive, loopback, %d calls): p50 %.1f us, p95 %.1f us, "
                    "p99 %.1f us, worst %.1f us\n",
                    rounds, s.p50, s.p95, s.p99, s.worst);
        // Closes the kept-alive connection first, so that it is not still open when the server
        // stops.
        client.stop();
        server.stop();
    }
    std::filesystem::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
