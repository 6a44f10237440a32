// The release server: update manifests per platform and images with byte ranges, streamed from
// the release folder.
#include "http/byte_range.h"
#include "http/routes_releases.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace torv::backend::test {
namespace {

using nlohmann::json;

// Expected offsets in ImageRanges and the three ranges in KeptAliveAcrossImageAnswers are written
// out for this size, with 299999 as the last byte, so a different size means editing those tables
// too.
constexpr std::uint64_t kImageSize = 300'000; // several pieces of the streamed body

// Binary mode keeps the bytes as given, with no newline translation, which the image needs because
// it holds arbitrary byte values. The stream is flushed and closed when it leaves scope, so the
// file is complete on return.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Patternless
// content matters as well: a slice served from the wrong offset would almost surely differ from
// the expected one, while a uniform fill would hide the shift.
std::string randomBytes(std::size_t n)
{
    std::mt19937 gen(17);
    std::string bytes(n, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(gen() & 0xff);
    return bytes;
}

// A release folder with a Linux manifest, an image and a file beside the folder that no request
// may reach.
struct ReleaseFolder {
    // The default member initializers run before this body, so dir and image already hold their
    // values here. create_directories also makes missing parents, and it must come before the
    // writes because an ofstream does not create folders.
    ReleaseFolder()
    {
        std::filesystem::create_directories(dir);
        writeFile(dir / "linux.json", json{{"available", true},
                                           {"update_available", true},
                                           {"mandatory", true},
                                           {"latest_version", "1.2.0"},
                                           {"release_title", "Faster start"},
                                           {"download_url", "https://x/releases/app.tar.gz"},
                                           {"size", kImageSize},
                                           {"sha256", std::string(64, 'a')}}
                                          .dump());
        // Invalid JSON under a valid platform name, so a request for it gets past the name check
        // and fails only at parsing.
        writeFile(dir / "broken.json", "{not json");
        writeFile(dir / "app-1.2.0.tar.gz", image);
        // Sits one level above the served folder. Its text, "outside", is the marker that later
        // tests search for in replies to detect a leak.
        writeFile(root.path / "secret.txt", "outside");
        std::filesystem::create_directories(dir / "subfolder");
    }

    // The default of -1 leaves transfers uncut, the same value parseCommandLine gives when the
    // option is absent. Call this only while the ReleaseFolder is alive, since the config just
    // holds the path of its folder.
    ServerConfig config(long long cutAfter = -1) const
    {
        auto c = LiveServer::defaultConfig();
        c.releasesDir = dir.string();
        c.releasesCutAfter = cutAfter;
        return c;
    }

    // Must stay declared before dir: members are initialized in declaration order, and dir is
    // built from root.path.
    TempDir root;
    std::filesystem::path dir = root.path / "releases";
    std::string image = randomBytes(kImageSize);
};

TEST(ReleaseUnits, ByteRanges)
{
    using Kind = ByteRange::Kind;
    struct Case {
        const char* name;
        const char* header;
        std::uint64_t length;
        Kind kind;
        // Both ends are inclusive offsets, so 10 to 19 is ten bytes. They are compared only for
        // Kind::Part; the zeros in the other rows are fillers.
        std::uint64_t first;
        std::uint64_t last;
    };
    // Two kinds of unusable header are kept apart. One that is well formed but selects no byte,
    // such as a start of 100 in a body of 100, is Unsatisfiable. One that is malformed, reversed,
    // in another unit or lists several ranges is ignored and yields Whole. A suffix counts back
    // from the end: -10 of 100 starts at 100 - 10 = 90 and ends at 99, and a suffix longer than
    // the body starts at 0.
    const Case cases[] = {
        {"absent", "", 100, Kind::Whole, 0, 0},
        {"open end", "bytes=10-", 100, Kind::Part, 10, 99},
        {"from zero", "bytes=0-", 100, Kind::Part, 0, 99},
        {"closed", "bytes=10-19", 100, Kind::Part, 10, 19},
        {"single byte", "bytes=99-99", 100, Kind::Part, 99, 99},
        {"end past the length is clamped", "bytes=90-500", 100, Kind::Part, 90, 99},
        {"suffix", "bytes=-10", 100, Kind::Part, 90, 99},
        {"suffix longer than the body", "bytes=-500", 100, Kind::Part, 0, 99},
        {"start at the length", "bytes=100-", 100, Kind::Unsatisfiable, 0, 0},
        {"start past the length", "bytes=150-200", 100, Kind::Unsatisfiable, 0, 0},
        {"empty body", "bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        {"zero suffix", "bytes=-0", 100, Kind::Unsatisfiable, 0, 0},
        {"spaces around", "  bytes=5-6 ", 100, Kind::Part, 5, 6},
        {"end before start", "bytes=20-10", 100, Kind::Whole, 0, 0},
        {"several ranges", "bytes=0-1,5-6", 100, Kind::Whole, 0, 0},
        {"other unit", "items=0-1", 100, Kind::Whole, 0, 0},
        {"no dash", "bytes=10", 100, Kind::Whole, 0, 0},
        {"negative start", "bytes=--5", 100, Kind::Whole, 0, 0},
        {"not a number", "bytes=a-", 100, Kind::Whole, 0, 0},
        {"overflowing number", "bytes=99999999999999999999999-", 100, Kind::Whole, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto range = parseByteRange(c.header, c.length);
        EXPECT_EQ(range.kind, c.kind);
        if (c.kind == Kind::Part) {
            EXPECT_EQ(range.first, c.first);
            EXPECT_EQ(range.last, c.last);
        }
    }
}

TEST(ReleaseUnits, CurrentVersion)
{
    struct Case {
        const char* name;
        const char* current;
        const char* latest;
        bool isCurrent;
    };
    // Current means at least the latest, compared part by part as numbers: 1.10.0 beats 1.9.0
    // because 10 > 9, although text order would say otherwise. Missing parts count as zero, so 1.2
    // equals 1.2.0. Strings that are not versions are current only when identical, which is why
    // "1.2." does not match "1.2".
    const Case cases[] = {
        {"same", "1.2.0", "1.2.0", true},
        {"older patch", "1.1.9", "1.2.0", false},
        {"numbers, not text", "1.10.0", "1.9.0", true},
        {"newer than the release", "2.0", "1.9.9", true},
        {"missing part is zero", "1.2", "1.2.0", true},
        {"missing part older", "1.2", "1.2.1", false},
        {"not a version, equal", "beta", "beta", true},
        {"not a version, different", "beta", "1.2.0", false},
        {"trailing dot", "1.2.", "1.2", false},
        {"empty current", "", "1.2.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCurrentVersion(c.current, c.latest), c.isCurrent);
    }
}

TEST(ReleaseUnits, CommandLine)
{
    const auto config = parseCommandLine(
        {"--data-dir", "d", "--releases-dir", "r", "--releases-cut-after", "4096"});
    EXPECT_EQ(config.releasesDir, "r");
    EXPECT_EQ(config.releasesCutAfter, 4096);
    EXPECT_EQ(parseCommandLine({"--data-dir", "d"}).releasesCutAfter, -1);
    // A cut without a releases folder is rejected.
    EXPECT_THROW(parseCommandLine({"--data-dir", "d", "--releases-cut-after", "10"}),
                 std::invalid_argument);
    // The value -1 stands for no cut only as the default; given explicitly it is refused.
    EXPECT_THROW(
        parseCommandLine({"--data-dir", "d", "--releases-dir", "r", "--releases-cut-after", "-1"}),
        std::invalid_argument);
}

TEST(ReleaseHttp, Manifest)
{
    ReleaseFolder folder;
    LiveServer server(folder.config());
    struct Case {
        const char* name;
        std::string query;
        int status;
        bool available;
        bool updateAvailable;
        bool mandatory;
    };
    // The manifest on disk has all three flags true, so the false values in the rows for current
    // clients show that the server turns update_available and mandatory off while keeping
    // available. The path-like platform decodes to ../releases/linux, which leads back to the real
    // linux.json, so its 400 comes from checking the name and not from a missing file. A platform
    // with no manifest is a normal 200 with available false.
    const Case cases[] = {
        {"older client gets the manifest as written", "platform=linux&current=1.1.0", 200, true,
         true, true},
        {"no current version", "platform=linux", 200, true, true, true},
        {"already on the latest", "platform=linux&current=1.2.0", 200, true, false, false},
        {"ahead of the latest", "platform=linux&current=1.3", 200, true, false, false},
        {"platform without releases", "platform=mac&current=1.1.0", 200, false, false, false},
        {"no platform", "current=1.1.0", 400, false, false, false},
        {"platform that is a path", "platform=..%2Freleases%2Flinux", 400, false, false, false},
        {"unreadable manifest", "platform=broken", 500, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply =
            server.call("GET", "/wp-json/torvane/v1/update?" + c.query, {}, {}, false);
        // An assertion here ends the whole test, not just this case, and prints the body to show
        // why the server answered differently.
        ASSERT_EQ(reply.status, c.status) << reply.body;
        if (c.status != 200)
            continue;
        // With false as the default, a reply that omits a flag passes as false, so the reply for
        // an unknown platform need not carry every field.
        EXPECT_EQ(reply.json.value("available", false), c.available);
        EXPECT_EQ(reply.json.value("update_available", false), c.updateAvailable);
        EXPECT_EQ(reply.json.value("mandatory", false), c.mandatory);
        if (c.available) {
            EXPECT_EQ(reply.json.value("latest_version", ""), "1.2.0");
            // The type of the default sets the type read, so the size comes back as an unsigned
            // int; 300000 fits.
            EXPECT_EQ(reply.json.value("size", 0U), kImageSize);
        }
    }
}

TEST(ReleaseHttp, ImageRanges)
{
    ReleaseFolder folder;
    LiveServer server(folder.config());
    const std::string total = "/" + std::to_string(kImageSize);
    struct Case {
        const char* name;
        std::string range;
        int status;
        std::string contentRange;
        std::uint64_t first;
        std::uint64_t length;
    };
    // The length column is last - first + 1: 70000-70009 is 10 bytes, and 299990-999999 is clamped
    // to 299999, also 10 bytes. A start at or past 300000 gives 416 with the total after an
    // asterisk, and a malformed range falls back to a plain 200. The empty contentRange in the 200
    // rows means that the header is absent.
    const Case cases[] = {
        {"whole", "", 200, "", 0, kImageSize},
        {"resume from a byte", "bytes=123457-", 206, "bytes 123457-299999" + total, 123457,
         kImageSize - 123457},
        {"closed range", "bytes=70000-70009", 206, "bytes 70000-70009" + total, 70000, 10},
        {"last byte", "bytes=299999-", 206, "bytes 299999-299999" + total, 299999, 1},
        {"end clamped", "bytes=299990-999999", 206, "bytes 299990-299999" + total, 299990, 10},
        {"at the end", "bytes=300000-", 416, "bytes */" + std::to_string(kImageSize), 0, 0},
        {"past the end", "bytes=400000-500000", 416, "bytes */" + std::to_string(kImageSize), 0, 0},
        {"malformed range is the whole", "bytes=x-", 200, "", 0, kImageSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Headers headers;
        // The first case sends no Range header at all, which differs from sending an empty one.
        if (!c.range.empty())
            headers.emplace("Range", c.range);
        const auto reply = server.call("GET", "/releases/app-1.2.0.tar.gz", {}, headers, false);
        ASSERT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Range"), c.contentRange);
        // A 416 carries no slice of the image, so only its status and Content-Range are checked.
        if (c.status == 416)
            continue;
        EXPECT_EQ(reply.header("Accept-Ranges"), "bytes");
        EXPECT_EQ(reply.header("Content-Length"), std::to_string(c.length));
        // Compared inside EXPECT_TRUE so that a mismatch does not print up to 300000 binary bytes,
        // as EXPECT_EQ would.
        EXPECT_TRUE(reply.body == folder.image.substr(c.first, c.length));
    }
}

TEST(ReleaseHttp, HeadAnnouncesTheLengthOnly)
{
    ReleaseFolder folder;
    LiveServer server(folder.config());
    // HEAD must announce the length GET would send, yet send no body. Stray body bytes would be
    // taken for the start of the next answer on the same connection, which the ranged GET below
    // would expose.
    const auto reply = server.call("HEAD", "/releases/app-1.2.0.tar.gz", {}, {}, false);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(kImageSize));
    EXPECT_TRUE(reply.body.empty());
    // The connection still serves the next request.
    const auto next =
        server.call("GET", "/releases/app-1.2.0.tar.gz", {}, {{"Range", "bytes=0-3"}}, false);
    EXPECT_EQ(next.status, 206);
    EXPECT_EQ(next.body, folder.image.substr(0, 4));
}

TEST(ReleaseHttp, NamesStayInsideTheFolder)
{
    ReleaseFolder folder;
    LiveServer server(folder.config());
    // The percent forms decode to ../secret.txt, a file that does exist beside the folder, so a
    // 404 there shows that the name was refused. The subfolder entry exists too, but as a
    // directory, and %00 puts a NUL byte inside the name.
    const char* paths[] = {
        "/releases/..%2Fsecret.txt",
        "/releases/%2e%2e%2fsecret.txt",
        "/releases/..",
        "/releases/.hidden",
        "/releases/subfolder",
        "/releases/missing.tar.gz",
        "/releases/a%00b",
        "/releases/subfolder/../../secret.txt",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const auto reply = server.call("GET", path, {}, {}, false);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body.find("outside"), std::string::npos);
    }
}

// Whatever else lands in the folder, only its regular files are served: a symlink is not
// followed, even to a file in the folder, and a FIFO is refused at once instead of holding a
// worker in open() until someone writes to it.
TEST(ReleaseHttp, ServesOnlyRegularFilesOfTheFolder)
{
    ReleaseFolder folder;
    namespace fs = std::filesystem;
    // A valid manifest outside the folder, announcing available true. If the server followed the
    // mac.json link made below, the reply for mac would turn true and fail the check.
    writeFile(folder.root.path / "mac.json", json{{"available", true}, {"from", "outside"}}.dump());
    fs::create_symlink(folder.root.path / "secret.txt", folder.dir / "passwd.tar.gz");
    fs::create_symlink(folder.dir / "app-1.2.0.tar.gz", folder.dir / "alias.tar.gz");
    fs::create_symlink(folder.root.path / "mac.json", folder.dir / "mac.json");
    fs::create_symlink(folder.root.path / "nowhere", folder.dir / "dangling.tar.gz");
    // Asserted because without the FIFO the requests for it would still get 404, as a missing
    // file, and the test would pass without testing anything.
    ASSERT_EQ(::mkfifo((folder.dir / "pipe.tar.gz").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((folder.dir / "windows.json").c_str(), 0644), 0);
    // Fewer workers than FIFO requests below: one worker stuck in open() would show at once.
    auto config = folder.config();
    // The three FIFO rows are each requested with GET and HEAD, six requests against two workers.
    config.threads = 2;
    LiveServer server(config);
    // Bounds the wait for a reply, so a blocked worker shows up as a failed request and not as a
    // test that hangs.
    server.setReadTimeout(5);

    struct Case {
        const char* name;
        std::string path;
        int status;
    };
    const Case files[] = {
        {"regular file", "/releases/app-1.2.0.tar.gz", 200},
        {"symlink out of the folder", "/releases/passwd.tar.gz", 404},
        {"symlink within the folder", "/releases/alias.tar.gz", 404},
        {"dangling symlink", "/releases/dangling.tar.gz", 404},
        {"FIFO", "/releases/pipe.tar.gz", 404},
        {"FIFO again", "/releases/pipe.tar.gz", 404},
        {"FIFO a third time", "/releases/pipe.tar.gz", 404},
        {"directory", "/releases/subfolder", 404},
    };
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        // HEAD is tried as well because it must refuse the same entries as GET, although it sends
        // no content.
        for (const char* method : {"GET", "HEAD"}) {
            SCOPED_TRACE(method);
            const auto reply = server.call(method, c.path, {}, {}, false);
            EXPECT_EQ(reply.status, c.status);
            EXPECT_EQ(reply.body.find("outside"), std::string::npos);
        }
    }
    struct Manifest {
        const char* name;
        const char* platform;
        bool available;
    };
    // A manifest that is a symlink or a FIFO is treated like a missing one: status 200 with
    // available false, not an error.
    const Manifest manifests[] = {
        {"regular manifest", "linux", true},
        {"symlinked manifest", "mac", false},
        {"FIFO manifest", "windows", false},
    };
    for (const auto& m : manifests) {
        SCOPED_TRACE(m.name);
        const auto reply = server.call(
            "GET", std::string("/wp-json/torvane/v1/update?platform=") + m.platform, {}, {}, false);
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.json.value("available", false), m.available);
        EXPECT_EQ(reply.body.find("outside"), std::string::npos);
    }
    // Every worker is still free.
    EXPECT_EQ(server.call("GET", "/rest/v1/teardowns?select=id&limit=1").status, 200);
}

TEST(ReleaseHttp, KeptAliveAcrossImageAnswers)
{
    ReleaseFolder folder;
    LiveServer server(folder.config());
    // A client of its own, kept alive, so that the three requests can share one connection. An
    // answer whose body did not match its announced length would then upset the one after it.
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    std::string joined;
    // The ranges adjoin without overlap, 100000 bytes each, so appending the bodies in request
    // order must rebuild the 300000 bytes exactly.
    for (const char* range : {"bytes=0-99999", "bytes=100000-199999", "bytes=200000-"}) {
        SCOPED_TRACE(range);
        const auto result = client.Get("/releases/app-1.2.0.tar.gz", {{"Range", range}});
        // The result is empty when the request itself failed, so it must be checked before it is
        // dereferenced.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 206);
        joined += result->body;
    }
    EXPECT_TRUE(joined == folder.image);
}

TEST(ReleaseHttp, CutTransferThenResume)
{
    ReleaseFolder folder;
    // Half of 300000 is 150000, so the remainder asked for afterwards is also exactly 150000
    // bytes, no longer than the cut. A smaller cut would leave a remainder above the limit.
    constexpr std::uint64_t cut = kImageSize / 2;
    LiveServer server(folder.config(static_cast<long long>(cut)));
    httplib::Client client("127.0.0.1", server.port());

    std::string received;
    // The receiver form hands over data as it arrives, so the bytes that came before the break
    // stay in received even though the request fails. Returning true asks for more; returning
    // false would cancel the transfer from the client's side.
    const auto first =
        client.Get("/releases/app-1.2.0.tar.gz", [&](const char* data, std::size_t n) {
            received.append(data, n);
            return true;
        });
    // The body ends short of its announced length, which the client reports as a failed request
    // and not as a short success.
    EXPECT_FALSE(first) << "the first transfer should break";
    // Asserted because the resume below starts at cut: with any other count received, the joined
    // parts would have a gap or an overlap.
    ASSERT_EQ(received.size(), cut);
    EXPECT_TRUE(received == folder.image.substr(0, cut));

    // Resumes at the first byte not yet received. Offsets start at zero, so after 150000 bytes
    // that is offset 150000, and the open end asks for everything up to 299999.
    const auto rest =
        client.Get("/releases/app-1.2.0.tar.gz", {{"Range", "bytes=" + std::to_string(cut) + "-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_TRUE(received + rest->body == folder.image);
}

} // namespace
} // namespace torv::backend::test
