/*
 * Posts a chat request and collects the reply text as it arrives, stopping at a character budget
 * or a deadline. The entry function fixes one deadline and runs an attempt, with at most one more
 * after a 429 or 5xx status. In an attempt the response handler notes status and headers first;
 * the content receiver then sends the bytes either to an event reader that appends to the
 * completion text or to a plain buffer parsed at the end. The receiver ends a transfer by
 * returning false, so the flags it sets decide afterwards whether a cancelled request was a
 * success or a failure.
 */
#include "service/chat_completion_call.h"

#include "domain/domain_error.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <thread>

namespace torv::backend {

namespace {

using Clock = std::chrono::steady_clock;

// Error bodies and non-streamed replies are read up to this size; more is not a reply to us.
constexpr size_t kMaxPlainReplyBytes = 8 << 20;

DomainError providerFailed(const std::string& message)
{
    return DomainError(DomainError::Kind::CoachFailed, message);
}

DomainError providerTooSlow()
{
    return DomainError(DomainError::Kind::CoachTimedOut,
                       "The coach provider took too long to answer.");
}

// Characters (code points) in text[from..]: every byte that does not continue a sequence.
size_t utf8Characters(const std::string& text, size_t from = 0)
{
    // Continuation bytes look like 10xxxxxx, so the mask leaves 0x80 for them alone: a two-byte
    // "é" counts once. The sum is the same wherever the text is split, which lets a caller count
    // it piece by piece.
    return static_cast<size_t>(
        std::count_if(text.begin() + static_cast<long>(from), text.end(),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Retry-After as seconds; an HTTP date or nothing gives one second.
std::chrono::seconds retryWait(const std::string& header, std::chrono::seconds longest)
{
    int seconds = 1;
    const bool digits = std::all_of(header.begin(), header.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    // Fewer than six digits keeps stoi clear of overflow. With a longest wait of 10 s, "30" gives
    // 10, "0" gives 1 and "120000" falls back to 1.
    if (!header.empty() && digits && header.size() < 6)
        seconds = std::stoi(header);
    return std::min(std::chrono::seconds(std::max(seconds, 1)), longest);
}

// Reads "data: {...}" events as they arrive and appends their text deltas.
class EventStreamReader {
public:
    explicit EventStreamReader(std::string& text)
        : text_(text)
    {
    }

    // False once the stream said it is done.
    bool feed(const char* data, size_t size)
    {
        // A read can end in the middle of a line, so bytes wait here until their newline comes and
        // an event split over two reads is parsed whole.
        pending_.append(data, size);
        size_t lineEnd;
        while ((lineEnd = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, lineEnd);
            pending_.erase(0, lineEnd + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("data:", 0) != 0)
                continue; // blank separators, comments, event names
            // The space after the colon is optional: "data: x" is cut at 6 and "data:x" at 5, and
            // both give "x".
            const std::string payload = line.substr(line.size() > 5 && line[5] == ' ' ? 6 : 5);
            // Has to come before readEvent, which would reject this marker as unreadable because
            // it is not JSON.
            if (payload == "[DONE]")
                return false;
            readEvent(payload);
        }
        // Complete lines are gone by now, so the limit applies to one unfinished line and not to
        // the whole stream.
        if (pending_.size() > kMaxPlainReplyBytes)
            throw providerFailed("The coach provider sent an event larger than 8 MB.");
        return true;
    }

private:
    void readEvent(const std::string& payload)
    {
        // With exceptions off, broken JSON gives a discarded value, which fails the object test
        // below.
        const auto event = nlohmann::json::parse(payload, nullptr, false);
        if (!event.is_object())
            throw providerFailed("The coach provider sent an unreadable event.");
        if (event.contains("error")) {
            const auto& error = event["error"];
            const std::string message =
                error.is_object() && error.contains("message") && error["message"].is_string()
                    ? error["message"].get<std::string>()
                    : error.dump();
            throw providerFailed("The coach provider stopped with an error: " + message);
        }
        const auto choices = event.find("choices");
        if (choices == event.end() || !choices->is_array() || choices->empty())
            return; // usage and keep-alive events carry no text
        const auto& choice = (*choices)[0];
        if (choice.is_object() && choice.contains("delta") && choice["delta"].is_object()) {
            // A delta without text, such as one that only sets the role, adds nothing.
            const auto& delta = choice["delta"];
            if (delta.contains("content") && delta["content"].is_string())
                text_ += delta["content"].get<std::string>();
        }
    }

    // Owned by the caller and must outlive the reader.
    std::string& text_;
    std::string pending_;
};

std::string messageOfPlainReply(const std::string& body)
{
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    // The order matters: each test makes sure a key or element exists before the next one reads it
    // through the const operator[].
    if (!reply.is_object() || !reply.contains("choices") || !reply["choices"].is_array() ||
        reply["choices"].empty() || !reply["choices"][0].is_object() ||
        !reply["choices"][0].contains("message") || !reply["choices"][0]["message"].is_object() ||
        !reply["choices"][0]["message"].contains("content") ||
        !reply["choices"][0]["message"]["content"].is_string()) {
        throw providerFailed("The coach provider sent a reply without a message.");
    }
    return reply["choices"][0]["message"]["content"].get<std::string>();
}

// What came back from one request, whatever its HTTP status; transport failures are thrown
// instead.
struct Attempt {
    int status = 0;
    std::string retryAfter;
    ChatCompletion completion;
};

Attempt attempt(const ChatEndpoint& endpoint, const std::string& body, size_t budget,
                Clock::time_point deadline)
{
    using std::chrono::microseconds;
    // Measured against the shared deadline, so a second attempt gets only the time that the first
    // one and the wait left over.
    const auto left = std::chrono::duration_cast<microseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        throw providerTooSlow();
    const auto connect = std::min<microseconds>(endpoint.connectTimeout, left);
    // Each read waits at most this long: the first for the prompt to be read, later ones for the
    // next token; the deadline is checked as the text arrives.
    const auto read = std::min<microseconds>(endpoint.firstByteTimeout, left);
    httplib::Client client(endpoint.schemeHostPort);
    // The client takes whole seconds and the remaining microseconds apart: 1.5 s becomes 1 and
    // 500000.
    client.set_connection_timeout(connect.count() / 1'000'000, connect.count() % 1'000'000);
    client.set_read_timeout(read.count() / 1'000'000, read.count() % 1'000'000);
    client.set_write_timeout(30);

    Attempt out;
    bool streamed = false;
    bool finished = false;
    bool pastDeadline = false;
    // A fault found in the stream is kept and thrown once the network library has returned.
    std::optional<DomainError> fault;
    std::string plain;
    EventStreamReader events(out.completion.text);
    size_t characters = 0;
    // Byte offset in the text up to which characters is already counted.
    size_t counted = 0;

    httplib::Request request;
    request.method = "POST";
    request.path = endpoint.path;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}};
    if (!endpoint.apiKey.empty())
        request.headers.emplace("Authorization", "Bearer " + endpoint.apiKey);
    request.body = body;
    // Runs before any of the body arrives, so the receiver knows which way to read it. An error
    // status never counts as streamed, and its body goes to the plain buffer.
    request.response_handler = [&](const httplib::Response& response) {
        out.status = response.status;
        out.retryAfter = response.get_header_value("Retry-After");
        streamed = response.status >= 200 && response.status <= 299 &&
                   response.get_header_value("Content-Type").rfind("text/event-stream", 0) == 0;
        return true;
    };
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        if (Clock::now() > deadline) {
            pastDeadline = true;
            return false;
        }
        if (!streamed) {
            // Keeps at most one byte over the limit; that byte is what marks the reply as too
            // large, here and after send returns.
            plain.append(data, std::min(size, kMaxPlainReplyBytes + 1 - plain.size()));
            return plain.size() <= kMaxPlainReplyBytes;
        }
        try {
            if (!events.feed(data, size)) {
                finished = true;
                return false;
            }
        } catch (const DomainError& e) {
            fault = e;
            return false;
        }
        // Counted as it grows: a long guide is not re-read for every token.
        characters += utf8Characters(out.completion.text, counted);
        counted = out.completion.text.size();
        // Text of exactly the budget passes. What has arrived is not trimmed, so a cut reply can
        // be longer than the budget.
        if (characters > budget) {
            // Closing the connection is what stops the engine writing.
            out.completion.cutAtBudget = true;
            return false;
        }
        return true;
    };

    const auto result = client.send(request);
    // The receiver's own reasons go first, because send reports each of them only as a cancelled
    // request.
    if (fault)
        throw *fault;
    if (pastDeadline)
        throw providerTooSlow();
    const bool stoppedByUs = finished || out.completion.cutAtBudget;
    // Canceled is the expected result after the end marker or a budget stop; any other error still
    // fails the call.
    if (!result && !(stoppedByUs && result.error() == httplib::Error::Canceled)) {
        const auto error = result.error();
        // A read that outlasts its timeout is reported as a Read error, so read and write errors
        // count as running out of time.
        const bool timeout = error == httplib::Error::Read || error == httplib::Error::Write ||
                             error == httplib::Error::ConnectionTimeout;
        if (error == httplib::Error::Canceled && plain.size() > kMaxPlainReplyBytes)
            throw providerFailed("The coach provider sent a reply larger than 8 MB.");
        throw DomainError(
            timeout ? DomainError::Kind::CoachTimedOut : DomainError::Kind::CoachFailed,
            "The coach provider could not be reached (" + httplib::to_string(error) + ").");
    }
    // An error body is not parsed; the caller decides from the status alone.
    if (out.status >= 200 && out.status <= 299 && !streamed)
        out.completion.text = messageOfPlainReply(plain);
    // Catches what the receiver did not count: a plain reply, and text that came in the same read
    // as the end marker.
    if (out.completion.text.size() > 0 && utf8Characters(out.completion.text) > budget)
        out.completion.cutAtBudget = true;
    return out;
}

} // namespace

ChatCompletion callChatCompletion(const ChatEndpoint& endpoint, nlohmann::json body,
                                  size_t budgetCharacters)
{
    body["stream"] = true;
    const std::string payload = body.dump();
    // Set once, outside the loop, so a retry cannot lengthen the call.
    const auto deadline = Clock::now() + endpoint.totalTimeout;
    for (int tries = 1;; ++tries) {
        auto result = attempt(endpoint, payload, budgetCharacters, deadline);
        if (result.status >= 200 && result.status <= 299)
            return std::move(result.completion);
        const bool worthRetrying = result.status == 429 || result.status >= 500;
        const auto wait = retryWait(result.retryAfter, endpoint.longestRetryWait);
        // Retries only if the wait ends in time: with 4 s left and a 10 s wait, the call fails at
        // once instead of sleeping.
        if (tries == 1 && worthRetrying && Clock::now() + wait < deadline) {
            std::this_thread::sleep_for(wait);
            continue;
        }
        throw providerFailed("The coach provider answered with status " +
                             std::to_string(result.status) + ".");
    }
}

} // namespace torv::backend
