#pragma once
#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace torv::backend {

// A refusal in its wire shape, made only by http/error_mapper.cpp (from a DomainError, a database
// error or the listener's own refusals) and written there in its family's shape.
enum class ErrorFamily { Gateway, Auth, AuthOAuth, Rest, Function, Storage };

struct ApiError : std::exception {
    ErrorFamily family = ErrorFamily::Rest;
    int status = 500;
    std::string code;
    std::string message;
    nlohmann::json details; // Rest only
    nlohmann::json hint;    // Rest and Gateway
    nlohmann::json extra =
        nlohmann::json::object(); // extra body keys (weak_password, function bodies)
    std::vector<std::pair<std::string, std::string>> headers;

    const char* what() const noexcept override { return message.c_str(); }
};

ApiError restError(int status, std::string code, std::string message,
                   nlohmann::json details = nullptr, nlohmann::json hint = nullptr);
ApiError authError(int status, std::string code, std::string message);
ApiError oauthError(std::string error, std::string description);
ApiError gatewayError(std::string message, std::string hint);
// Storage refusals: {"statusCode": "<status>", "error": error, "message": message}.
ApiError storageError(int status, std::string error, std::string message);
// Function refusals: the body is the JSON object given ({"error": code, ...} or {"msg": ...}).
ApiError functionError(int status, nlohmann::json body);

} // namespace torv::backend
