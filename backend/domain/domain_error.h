#pragma once
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace torv::backend {

// A refusal in the rules' own terms, thrown by the rules and by the HTTP layer's own checks alike.
// They say what went wrong and why; the status, the wire code and the body's shape are written by
// http/error_mapper.cpp alone, for the family of the route that was asked.
struct DomainError : std::exception {
    enum class Kind {
        // Any route. detail: a hint for the caller, where there is one.
        MalformedRequest, // the request is not of the shape asked for (a field of another type)
        InvalidInput,     // a value the rules refuse
        RateLimited,      // too many requests of this kind (retryAfterSeconds when known)
        // Accounts and sessions.
        WeakPassword,        // detail: the rule the password fails ("length")
        SamePassword,        // a new password equal to the old one
        AddressTaken,        // a change of address to one another account holds
        AlreadyRegistered,   // a sign-up of an address that has an account
        InvalidCredentials,  // a sign-in that does not match an account
        EmailNotConfirmed,   // a sign-in before the address was confirmed
        MailTooSoon,         // a second mail to an address within the mail interval
        MailNotSent,         // the mail of a link could not be sent
        MissingRefreshToken, // a refresh without a token
        RefreshTokenNotFound,
        RefreshTokenReused, // a token rotated before the reuse interval
        NoToken,            // a route for signed-in users called without a bearer token
        BadToken,           // a token that is not ours, has expired or names no user
        TokenUserGone,      // the token's user no longer exists
        SessionGone,        // the token's session has ended
        FlowNotFound,       // an auth code that starts no flow (unknown, spent)
        FlowExpired,        // an auth code past its lifetime
        VerifierMismatch,   // a code verifier that does not match the flow's challenge
        UserNotFound,
        // Guides and the coach.
        NeedsModel,       // a device name that does not say which device
        GuideRejected,    // a written guide that fails the checks
        UnusableGuide,    // the coach's guide is not a guide at all (unreadable, wrong shape)
        CoachUnavailable, // no engine or no model, or the engine is still loading
        CoachFailed,      // the coach's provider answered wrongly or could not be reached
        CoachTimedOut,    // the coach's provider ran out of time in one of its phases
        // The tables and the search procedure.
        UnknownTable,     // detail: a hint
        UnknownColumn,    // a body naming a column the table does not have
        UnknownFunction,  // a call with parameters the procedure does not take (detail: a hint)
        UnreadableQuery,  // a query the table's rules cannot take (detail: why)
        NeedsSignIn,      // a table only signed-in users may use, asked anonymously
        NotPermitted,     // a table the caller may not change, or a row that is not theirs
        NullNotAllowed,   // null for a column that must hold a value
        NotAssignable,    // a column the server assigns (detail: why, where the rule says)
        TooManyRows,      // more rows in one insert than allowed (detail: the limit)
        NotExactlyOneRow, // a singular answer asked for, and not one row (detail: how many)
        // The query string of a table (answered as PostgREST answers it, whatever the route).
        UnknownQueryColumn,  // a column the table does not have, named in the query
        UnsupportedOperator, // an operator the column's type does not have (detail: a hint)
        NoConflictKey,       // on_conflict not naming the primary key (detail: a hint)
        NotAnInteger,        // text where an integer column takes a value
        IntegerOutOfRange,   // a whole number the column's integer type cannot hold
        // The HTTP layer's own checks, answered in the shape of the part of the platform that
        // makes them (the gateway, the functions' gateway, ...), whatever the route.
        NoApiKey,            // detail: a hint
        InvalidApiKey,       // detail: a hint
        BearerRefused,       // a data API bearer token that is malformed, not ours, or not accepted
        BearerExpired,       // a data API bearer token past its expiry
        FunctionAuthRefused, // a function called without a valid bearer token
        NotSignedIn,         // a function for signed-in users called by another role
        NotAdmin,            // an administration route called by someone else than the service role
        UnknownSchema,       // a profile header naming another schema than public
        NotAcceptable,       // an Accept header naming no type that is written (detail: a hint)
        MethodNotAllowed,    // detail: a hint
        RangeNotSatisfiable, // an offset past the last row (detail: why; rowCount set)
        BucketNotFound,
        ObjectNotFound,
    };

    DomainError(Kind what, std::string text, std::string extra = {})
        : kind(what)
        , message(std::move(text))
        , detail(std::move(extra))
    {
    }

    Kind kind;
    std::string message;
    std::string detail; // what the kind says it holds; empty for most
    std::optional<std::int64_t> retryAfterSeconds;
    std::optional<std::int64_t> rowCount; // RangeNotSatisfiable: how many rows there are

    const char* what() const noexcept override { return message.c_str(); }
};

} // namespace torv::backend
