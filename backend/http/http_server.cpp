// The only file that sees the network library: connections, parsing, limits and deadlines.
#include "http/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace torv::backend {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// What a refused request may still send is read and thrown away for a moment, so the client sees
// the answer instead of a reset.
constexpr std::size_t kDrainLimit = 8 * 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr std::size_t kReadChunk = 4096;
constexpr std::uint64_t kFilePiece = 64 * 1024;

// An IPv4 client reaching an IPv6 listener shows up as a mapped address. Writing it as plain IPv4
// gives it one key in the per-client count.
std::string addressText(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

// Picks the errors that get no answer. The last test makes every error from outside the HTTP
// parser quiet (socket, TLS, timers), so only parser errors other than an ended or cut-off message
// reach refusalStatus.
bool isQuietEnd(const error_code& ec)
{
    return ec == http::error::end_of_stream || ec == http::error::partial_message ||
           ec == beast::error::timeout || ec == asio::error::operation_aborted ||
           ec == asio::error::eof || ec == asio::error::connection_reset ||
           ec.category() != http::make_error_code(http::error::end_of_stream).category();
}

int refusalStatus(const error_code& ec)
{
    if (ec == http::error::body_limit)
        return 413;
    if (ec == http::error::header_limit)
        return 431;
    return 400;
}

// Everything the connections share.
struct ServerState {
    using Handler = HttpServer::Handler;
    using Refusal = HttpServer::Refusal;
    using RunsInline = HttpServer::RunsInline;

    // settings is declared first and so initialised first; workers reads the member because s has
    // been moved from by then. max(1, ...) keeps a zero or negative setting from leaving no worker
    // or no context.
    ServerState(HttpServerSettings s, Handler h, Refusal r, RunsInline i)
        : settings(std::move(s))
        , handler(std::move(h))
        , refusal(std::move(r))
        , runsInline(std::move(i))
        , workers(static_cast<std::size_t>(std::max(1, settings.workers)))
    {
        // One context per I/O thread: a connection lives on one thread from accept to close,
        // so its handlers need no strand and the reactor no cross-thread locking.
        for (int n = 0; n < std::max(1, settings.ioThreads); ++n) {
            contexts.push_back(std::make_unique<asio::io_context>(1));
            // Without work to do, run() would return and end its thread; the guard holds it there
            // until stop() clears busy.
            busy.emplace_back(asio::make_work_guard(*contexts.back()));
        }
    }

    asio::io_context& listening() { return *contexts.front(); }
    // The context for the next connection, in turn.
    asio::io_context& nextContext()
    {
        // Only a distinct number is needed, no ordering with other memory, so relaxed is enough.
        // With three contexts the indexes go 0, 1, 2, 0.
        const std::size_t i = nextIndex.fetch_add(1, std::memory_order_relaxed);
        return *contexts[i % contexts.size()];
    }

    // Checks both caps and counts in one locked step. After true, the place is given back by the
    // Admission the connection holds. With a per-client cap of 2, an address with two open
    // connections gets false and its count stays 2.
    bool admit(const std::string& address)
    {
        std::lock_guard lock(mutex);
        auto& count = perClient[address];
        if (open >= settings.maxConnections || count >= settings.maxConnectionsPerClient) {
            // The lookup has just made an entry for an unknown address; without this, refused
            // addresses would pile up in the map.
            if (count == 0)
                perClient.erase(address);
            return false;
        }
        ++count;
        ++open;
        return true;
    }

    // Undoes one successful admit. The lock is needed because connections on different I/O threads
    // may end at the same time. An entry goes when its count reaches zero.
    void release(const std::string& address)
    {
        std::lock_guard lock(mutex);
        --open;
        if (--perClient[address] <= 0)
            perClient.erase(address);
    }

    void accept();
    void onAccept(tcp::socket socket);

    HttpServerSettings settings;
    Handler handler;
    Refusal refusal;
    RunsInline runsInline;
    // Guards perClient and open. All three are declared before contexts so that they outlive it:
    // destroying a context destroys the connections its pending handlers hold, and their Admission
    // still calls release.
    std::mutex mutex;
    std::unordered_map<std::string, int> perClient;
    int open = 0;
    std::optional<ssl::context> tls;
    // Destroyed in reverse: the acceptor, then the workers (whose queued tasks hold connections),
    // then the I/O contexts the connections belong to.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
    std::atomic<std::size_t> nextIndex{0};
    asio::thread_pool workers;
    std::optional<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    bool running = false;
};

// Counts a connection against its client for as long as it lives.
class Admission {
public:
    // Takes over a place that admit() has already counted; it does not count again.
    Admission(ServerState& server, std::string address)
        : server_(server)
        , address_(std::move(address))
    {
    }
    ~Admission() { server_.release(address_); }
    // A copy would give the same place back twice.
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    const std::string& address() const { return address_; }

private:
    ServerState& server_;
    std::string address_;
};

// One client connection, plain or TLS. Every asynchronous step captures a shared_ptr to the
// object, and that alone keeps it alive: when a handler returns without starting another step, the
// last reference goes, and with it the socket and the admission. The steps follow one another:
// read the head, read the body, dispatch, write, then back to readRequest or on to closing.
template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    Connection(ServerState& server, Stream stream, std::string peer)
        : server_(server)
        , settings_(server.settings)
        , stream_(std::move(stream))
        , admission_(server, std::move(peer))
    {
    }

    void run()
    {
        // The first request's head is due this long after the connection opens, handshake included.
        lowest().expires_after(settings_.headDeadline);
        if constexpr (kTls) {
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](const error_code& ec) {
                                        if (ec)
                                            return self->close();
                                        self->readRequest(true);
                                    });
        } else {
            readRequest(true);
        }
    }

private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // A parser serves one message, so each request gets a new one with its limits set again.
    // buffer_ is kept, as it may already hold the start of this request. For the first request the
    // deadline set in run() goes on and is not restarted after the handshake.
    void readRequest(bool first)
    {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(settings_.headerLimit));
        parser_->body_limit(settings_.bodyLimit);
        if (first) {
            readHead();
        } else if (buffer_.size() > 0) {
            lowest().expires_after(settings_.headDeadline);
            readHead();
        } else {
            // Between requests only the idle time-out runs; the head's deadline starts with its
            // first byte.
            lowest().expires_after(settings_.idleTimeout);
            stream_.async_read_some(
                buffer_.prepare(kReadChunk),
                [self = this->shared_from_this()](const error_code& ec, std::size_t n) {
                    if (ec)
                        return self->close();
                    self->buffer_.commit(n);
                    self->lowest().expires_after(self->settings_.headDeadline);
                    self->continueBuffered();
                });
        }
    }

    // A kept-alive client's request usually arrives whole in one read: parse what is buffered
    // and answer at once, without another asynchronous read or deadline change. Anything
    // incomplete goes on through the asynchronous reads, which keep the parser's state.
    void continueBuffered()
    {
        error_code ec;
        // Lets one put() go on from the head into the body instead of stopping between them.
        parser_->eager(true);
        while (buffer_.size() > 0 && !parser_->is_done()) {
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            // The buffered bytes ended inside the message, which is no refusal: the error is
            // cleared and the asynchronous reads take over.
            if (ec == http::error::need_more) {
                ec = {};
                break;
            }
            if (ec)
                return fail(ec);
            if (used == 0)
                break;
        }
        if (!parser_->is_header_done())
            return readHead();
        onHead({});
    }

    void readHead()
    {
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](
                                    const error_code& ec, std::size_t) { self->onHead(ec); });
    }

    // Called when readHead completes, and with an empty error from continueBuffered. A request
    // without a body is complete with its head and goes straight to dispatch.
    void onHead(const error_code& ec)
    {
        if (ec)
            return fail(ec);
        if (parser_->is_done())
            return dispatch();
        if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
            // A client that sent this header may hold its body back until the interim reply
            // arrives. The reply is a member because async_write refers to it until its handler
            // runs.
            continueReply_.emplace(http::status::continue_, parser_->get().version());
            lowest().expires_after(settings_.bodyDeadline);
            http::async_write(stream_, *continueReply_,
                              [self = this->shared_from_this()](const error_code& e, std::size_t) {
                                  if (e)
                                      return self->close();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody()
    {
        lowest().expires_after(settings_.bodyDeadline);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const error_code& ec, std::size_t) {
                             if (ec)
                                 return self->fail(ec);
                             self->dispatch();
                         });
    }

    // Serves complete and refused messages alike, so the body is left to the caller, and after a
    // refusal the fields hold only what was parsed. The headers must be copied before the chain is
    // read from them, and target set before parseTarget splits it.
    HttpRequest requestOf(const http::request<http::string_body>& msg)
    {
        HttpRequest req;
        req.method = std::string(msg.method_string());
        req.target = std::string(msg.target());
        for (const auto& field : msg)
            req.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        req.remoteAddr = admission_.address();
        req.client = resolveClientAddress(req.remoteAddr, forwardedForChain(req.headers),
                                          settings_.trustedProxies);
        parseTarget(req);
        return req;
    }

    void dispatch()
    {
        // release() moves the message out of the parser. What the answer needs from it
        // (keep-alive, version, HEAD) is noted in members, since the message is gone by the time
        // write() runs.
        auto msg = parser_->release();
        parser_.reset();
        keepAlive_ = msg.keep_alive();
        version_ = msg.version();
        headRequest_ = msg.method() == http::verb::head;
        HttpRequest req = requestOf(msg);
        req.body = std::move(msg.body());
        // Answered on the I/O thread itself, which saves two thread switches but holds up the
        // other connections of that thread until the handler returns.
        if (server_.runsInline(req))
            return write(respond(req), false);
        // A worker may take its time (a password hash, the coach): no deadline meanwhile.
        lowest().expires_never();
        // Only the handler runs on a worker. Its result is posted back to the stream's executor,
        // so that write() touches the stream on the connection's own thread.
        asio::post(
            server_.workers, [self = this->shared_from_this(), req = std::move(req)]() mutable {
                HttpResponse res = self->respond(req);
                // Taken before the call below moves self away.
                auto executor = self->stream_.get_executor();
                asio::post(executor, [self = std::move(self), res = std::move(res)]() mutable {
                    self->write(std::move(res), false);
                });
            });
    }

    // May run on a worker, so it touches no member but server_. When the handler throws, what it
    // had put into res is dropped, so no half-built headers or file go out with the 500.
    HttpResponse respond(HttpRequest& req)
    {
        HttpResponse res;
        try {
            server_.handler(req, res);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "torvane-backend: request failed: %s\n", e.what());
            res = HttpResponse{};
            res.status = 500;
            server_.refusal(req, res);
        }
        return res;
    }

    // A request the parser refused: answer in the path's shape, then close.
    void fail(const error_code& ec)
    {
        if (isQuietEnd(ec))
            return close();
        const auto& msg = parser_->get();
        // After a parse error it is not known where the next request would begin, so the
        // connection cannot be kept.
        keepAlive_ = false;
        version_ = msg.version() == 10 ? 10 : 11;
        headRequest_ = msg.method() == http::verb::head;
        HttpRequest req = requestOf(msg);
        HttpResponse res;
        res.status = refusalStatus(ec);
        try {
            server_.refusal(req, res);
        } catch (const std::exception&) {
            res.body.clear();
        }
        write(std::move(res), true);
    }

    // refused marks an answer sent while the client may still be sending: it turns keep-alive off
    // and leads to lingerClose. response_ is a member because async_write refers to it until its
    // handler runs.
    void write(HttpResponse res, bool refused)
    {
        if (res.file)
            return writeFile(std::move(res));
        response_.emplace();
        response_->result(static_cast<unsigned>(res.status));
        response_->version(version_);
        // insert keeps earlier fields of the same name, so repeated headers such as Set-Cookie all
        // go out.
        for (auto& [name, value] : res.headers)
            response_->insert(name, value);
        response_->body() = std::move(res.body);
        response_->keep_alive(keepAlive_ && !refused);
        try {
            response_->prepare_payload();
        } catch (const std::exception&) {
            // A body on a status that must not have one (204, 304) is dropped.
            response_->body().clear();
            response_->prepare_payload();
        }
        lowest().expires_after(settings_.bodyDeadline);
        if (headRequest_)
            return writeHead(refused);
        http::async_write(
            stream_, *response_,
            [self = this->shared_from_this(), refused](const error_code& ec, std::size_t) {
                if (ec)
                    return self->close();
                if (refused)
                    return self->lingerClose();
                const bool keepAlive = self->response_->keep_alive();
                self->response_.reset();
                self->afterResponse(keepAlive);
            });
    }

    // The answer to HEAD is the head the GET would have, its Content-Length included, and no
    // body whatever the status: a client keeping the connection alive reads the next response
    // right after the blank line, so a single body byte would break every answer after it.
    void writeHead(bool refused)
    {
        // prepare_payload has already set Content-Length from the body; moving only the fields out
        // keeps that length and drops the bytes.
        headResponse_.emplace(std::move(response_->base()));
        response_.reset();
        http::async_write(
            stream_, *headResponse_,
            [self = this->shared_from_this(), refused](const error_code& ec, std::size_t) {
                if (ec)
                    return self->close();
                if (refused)
                    return self->lingerClose();
                const bool keepAlive = self->headResponse_->keep_alive();
                self->headResponse_.reset();
                self->afterResponse(keepAlive);
            });
    }

    void afterResponse(bool keepAlive)
    {
        if (!keepAlive)
            return finish();
        readRequest(false);
    }

    // The head, then the file in pieces read just before each is sent.
    void writeFile(HttpResponse res)
    {
        fileBody_ = std::move(*res.file);
        fileSent_ = 0;
        fileResponse_.emplace();
        fileResponse_->result(static_cast<unsigned>(res.status));
        fileResponse_->version(version_);
        for (auto& [name, value] : res.headers)
            fileResponse_->insert(name, value);
        // Announced before any byte is read, so a later read failure can only be shown by closing
        // early.
        fileResponse_->content_length(fileBody_.length);
        fileResponse_->keep_alive(keepAlive_);
        // No data yet but more to come lets the serializer send the head alone. For HEAD nothing
        // more comes, and split keeps the head apart.
        fileResponse_->body().data = nullptr;
        fileResponse_->body().more = fileBody_.sendBytes;
        fileSerializer_.emplace(*fileResponse_);
        if (!fileBody_.sendBytes)
            fileSerializer_->split(true);
        lowest().expires_after(settings_.bodyDeadline);
        http::async_write_header(
            stream_, *fileSerializer_,
            [self = this->shared_from_this()](const error_code& ec, std::size_t) {
                if (ec)
                    return self->close();
                if (!self->fileBody_.sendBytes)
                    return self->endFile();
                self->writeFilePiece();
            });
    }

    // Sends one piece and is called again from its handler. With full reads, 150000 bytes go out
    // as 65536, 65536 and 18928, then a last pass with left at 0 tells the serializer that the
    // body is complete.
    void writeFilePiece()
    {
        const std::uint64_t left = fileBody_.length - fileSent_;
        if (left == 0) {
            fileResponse_->body().data = nullptr;
            fileResponse_->body().more = false;
        } else {
            if (fileSent_ >= fileBody_.cutAfter)
                return close();
            // cutAfter is above fileSent_ here, so the subtraction cannot wrap. With cutAfter at
            // 100000 a longer file is sent as 65536 and 34464 bytes, and the next call closes.
            const auto want = static_cast<std::size_t>(
                std::min<std::uint64_t>({left, kFilePiece, fileBody_.cutAfter - fileSent_}));
            if (!filePiece_)
                filePiece_ = std::make_unique<char[]>(kFilePiece);
            // May return fewer bytes than wanted: fileSent_ grows by what came, and the next pass
            // asks for the rest.
            const auto n = ::pread(::fileno(fileBody_.file.get()), filePiece_.get(), want,
                                   static_cast<off_t>(fileBody_.offset + fileSent_));
            if (n <= 0)
                return close(); // the file shrank or failed: the client sees a short body
            fileResponse_->body().data = filePiece_.get();
            fileResponse_->body().size = static_cast<std::size_t>(n);
            fileResponse_->body().more = true;
            fileSent_ += static_cast<std::uint64_t>(n);
        }
        // Renewed for each piece, so it limits a stalled client and not the time for the whole
        // file.
        lowest().expires_after(settings_.bodyDeadline);
        http::async_write(
            stream_, *fileSerializer_,
            [self = this->shared_from_this(), last = left == 0](const error_code& ec, std::size_t) {
                // need_buffer is the normal end of a piece: the serializer has sent it and asks
                // for the next.
                if (ec && ec != http::error::need_buffer)
                    return self->close();
                if (last)
                    return self->endFile();
                self->writeFilePiece();
            });
    }

    void endFile()
    {
        const bool keepAlive = fileResponse_->keep_alive();
        // The serializer refers to the response, so it goes first. keepAlive was read above for
        // the same reason.
        fileSerializer_.reset();
        fileResponse_.reset();
        fileBody_ = {};
        afterResponse(keepAlive);
    }

    // The end of a connection the client asked to close.
    void finish()
    {
        if constexpr (kTls) {
            // async_shutdown sends the TLS closing message and waits for the peer's; this bounds
            // the wait, and the socket is closed whatever the outcome.
            lowest().expires_after(std::chrono::seconds(1));
            stream_.async_shutdown(
                [self = this->shared_from_this()](const error_code&) { self->close(); });
        } else {
            error_code ec;
            lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            close();
        }
    }

    void lingerClose()
    {
        error_code ec;
        // Closing with unread input can make TCP reset the connection, so only the sending side is
        // shut and drain() reads on. The deadline below is set once for the whole drain.
        lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
        lowest().expires_after(kDrainTime);
        drainBuffer_ = std::make_unique<char[]>(kReadChunk * 4);
        drain();
    }

    // Reads the raw socket under TLS too, since the bytes are thrown away and need no decrypting.
    // It ends on the client's close, an error, the deadline or more than kDrainLimit bytes.
    void drain()
    {
        lowest().async_read_some(
            asio::buffer(drainBuffer_.get(), kReadChunk * 4),
            [self = this->shared_from_this()](const error_code& ec, std::size_t n) {
                self->drained_ += n;
                if (ec || self->drained_ > kDrainLimit)
                    return self->close();
                self->drain();
            });
    }

    // Does not destroy the object: operations still pending end with an error, and their handlers
    // let go of the last references.
    void close()
    {
        error_code ec;
        lowest().socket().close(ec);
    }

    ServerState& server_;
    const HttpServerSettings& settings_;
    Stream stream_;
    Admission admission_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continueReply_;
    std::optional<http::response<http::string_body>> response_;
    std::optional<http::response<http::empty_body>> headResponse_;
    std::optional<http::response<http::buffer_body>> fileResponse_;
    std::optional<http::response_serializer<http::buffer_body>> fileSerializer_;
    FileBody fileBody_;
    std::uint64_t fileSent_ = 0;
    std::unique_ptr<char[]> filePiece_;
    std::unique_ptr<char[]> drainBuffer_;
    std::size_t drained_ = 0;
    bool keepAlive_ = true;
    bool headRequest_ = false;
    unsigned version_ = 11;
};

// One accept is pending at a time, and its handler starts the next. The new socket belongs to the
// context picked here, while the handler runs on the acceptor's.
void ServerState::accept()
{
    acceptor->async_accept(nextContext(), [this](const error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted)
            return;
        if (ec) {
            // Out of descriptors, most likely: wait a moment rather than spin.
            auto timer =
                std::make_shared<asio::steady_timer>(listening(), std::chrono::milliseconds(50));
            // The handler holds the timer, which would otherwise be destroyed at the end of this
            // block and cancel the wait.
            timer->async_wait([this, timer](const error_code& e) {
                if (!e)
                    accept();
            });
            return;
        }
        onAccept(std::move(socket));
        accept();
    });
}

void ServerState::onAccept(tcp::socket socket)
{
    error_code ec;
    // Fails when the client has already gone; the socket then closes as it goes out of scope, and
    // nothing has been counted yet.
    const auto peer = socket.remote_endpoint(ec);
    if (ec)
        return;
    auto address = addressText(peer.address());
    if (!admit(address))
        return; // over a cap: the socket closes here
    socket.set_option(tcp::no_delay(true), ec);
    if (tls) {
        // The temporary shared_ptr dies with this statement; by then run() has started an
        // operation whose handler holds another.
        std::make_shared<Connection<TlsStream>>(*this, TlsStream(std::move(socket), *tls),
                                                std::move(address))
            ->run();
    } else {
        std::make_shared<Connection<PlainStream>>(*this, PlainStream(std::move(socket)),
                                                  std::move(address))
            ->run();
    }
}

} // namespace

// ServerState is local to this file through the unnamed namespace; deriving from it gives
// HttpServer a type it can name.
struct HttpServer::Impl : ServerState {
    using ServerState::ServerState;
};

HttpServer::HttpServer(HttpServerSettings settings, Handler handler, Refusal refusal,
                       RunsInline runsInline)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(handler), std::move(refusal),
                                   std::move(runsInline)))
{
}

HttpServer::~HttpServer() { stop(); }

// Binds and listens but accepts nothing: clients wait in the system's queue until run(), which
// needs the acceptor made here. Returns the port really bound, which matters when the setting is 0
// and the system picks one. Errors from Asio, those of the certificate and key included, come out
// as a runtime_error naming host and port.
int HttpServer::listen()
{
    auto& m = *impl_;
    const auto& s = m.settings;
    try {
        // Either setting turns TLS on, so half a pair does not fall back to plain text.
        if (!s.tlsCertFile.empty() || !s.tlsKeyFile.empty()) {
            m.tls.emplace(ssl::context::tls_server);
            m.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                               ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                               ssl::context::no_tlsv1_1);
            m.tls->use_certificate_chain_file(s.tlsCertFile);
            m.tls->use_private_key_file(s.tlsKeyFile, ssl::context::pem);
        }
        tcp::resolver resolver(m.listening());
        const auto endpoints =
            resolver.resolve(s.host, std::to_string(s.port),
                             tcp::resolver::passive | tcp::resolver::numeric_service);
        // Only the first address is bound, even when the host name resolves to several.
        const tcp::endpoint endpoint = endpoints.begin()->endpoint();
        m.acceptor.emplace(m.listening());
        m.acceptor->open(endpoint.protocol());
        m.acceptor->set_option(tcp::acceptor::reuse_address(true));
        m.acceptor->bind(endpoint);
        m.acceptor->listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error("cannot listen on " + s.host + ":" + std::to_string(s.port) +
                                 ": " + e.what());
    }
    return m.acceptor->local_endpoint().port();
}

// Returns at once; connections are served on the threads started here, one for each context. The
// first accept is under way before any of them runs.
void HttpServer::run()
{
    auto& m = *impl_;
    m.accept();
    m.running = true;
    for (auto& context : m.contexts) {
        m.threads.emplace_back([&ioc = *context] {
            // An exception from a handler leaves ioc.run(); going back in lets the other
            // connections of this thread go on. A normal return ends the thread.
            for (;;) {
                try {
                    ioc.run();
                    return;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "torvane-backend: connection error: %s\n", e.what());
                }
            }
        });
    }
}

// The I/O threads are joined before the acceptor is closed, so none of them can be using it.
// Handlers already running on a worker finish, tasks not yet started are dropped, and answers
// posted to a stopped context are not sent. Must not be called on an I/O thread, which would then
// wait for itself. A second call, such as the destructor's, finds running false and does nothing.
void HttpServer::stop()
{
    auto& m = *impl_;
    if (!m.running)
        return;
    m.running = false;
    m.busy.clear();
    for (auto& context : m.contexts)
        context->stop();
    for (auto& thread : m.threads)
        thread.join();
    m.threads.clear();
    error_code ec;
    m.acceptor->close(ec);
    m.workers.stop();
    m.workers.join();
}

} // namespace torv::backend
