/*
 * Shapes user records and issued sessions into the JSON answers of the auth routes. userJson is
 * the base: answeredUserJson adjusts its result for decoys, and sessionJson nests it under "user".
 * signUpJson picks between those two by what the result holds. The functions only read their
 * arguments.
 */
#include "http/auth_responses.h"

#include "domain/account_rules.h"

namespace torv::backend {

nlohmann::json userJson(const UserRecord& u)
{
    const bool confirmed = u.emailConfirmedAt.has_value();
    nlohmann::ordered_json identityData{{"email", u.email},
                                        {"email_verified", confirmed},
                                        {"phone_verified", false},
                                        {"sub", u.id}};
    nlohmann::ordered_json identity{
        {"identity_id", u.id},       {"id", u.id},
        {"user_id", u.id},           {"identity_data", identityData},
        {"provider", "email"},       {"last_sign_in_at", u.lastSignInAt.value_or(u.createdAt)},
        {"created_at", u.createdAt}, {"updated_at", u.updatedAt},
        {"email", u.email}};
    nlohmann::ordered_json user;
    user["id"] = u.id;
    user["aud"] = "authenticated";
    user["role"] = "authenticated";
    user["email"] = u.email;
    if (u.emailConfirmedAt)
        user["email_confirmed_at"] = *u.emailConfirmedAt;
    user["phone"] = "";
    if (u.confirmationSentAt)
        user["confirmation_sent_at"] = *u.confirmationSentAt;
    if (u.emailConfirmedAt)
        user["confirmed_at"] = *u.emailConfirmedAt;
    if (u.lastSignInAt)
        user["last_sign_in_at"] = *u.lastSignInAt;
    // A braced list with the single string "email" becomes the array ["email"], while a pair led
    // by a string becomes a key and its value.
    user["app_metadata"] = {{"provider", "email"}, {"providers", {"email"}}};
    auto metadata = nlohmann::ordered_json(identityData);
    // Stored metadata is laid over a copy of the identity fields: new keys are added, and a key
    // present in both takes the stored value.
    const auto stored = metadataObject(u.userMetadata);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        metadata[it.key()] = *it;
    user["user_metadata"] = metadata;
    user["identities"] = nlohmann::ordered_json::array({identity});
    if (u.newEmail)
        user["new_email"] = *u.newEmail;
    // The sending time is shown only together with a pending new address.
    if (u.emailChangeSentAt && u.newEmail)
        user["email_change_sent_at"] = *u.emailChangeSentAt;
    if (u.recoverySentAt)
        user["recovery_sent_at"] = *u.recoverySentAt;
    user["created_at"] = u.createdAt;
    user["updated_at"] = u.updatedAt;
    user["is_anonymous"] = false;
    // Converting to plain json sorts the keys by name, so the insertion order above does not reach
    // the caller.
    return nlohmann::json(user);
}

nlohmann::json answeredUserJson(const AnsweredUser& answer)
{
    auto json = userJson(answer.user);
    // A decoy keeps every other key of a real answer, but its role is blank and its identities
    // list is empty.
    if (answer.decoy) {
        json["role"] = "";
        json["identities"] = nlohmann::json::array();
    }
    return json;
}

nlohmann::json sessionJson(const IssuedSession& s)
{
    nlohmann::ordered_json session;
    session["access_token"] = s.accessToken;
    session["token_type"] = "bearer";
    session["expires_in"] = s.expiresIn;
    session["expires_at"] = s.expiresAt;
    session["refresh_token"] = s.refreshToken;
    session["user"] = userJson(s.user);
    nlohmann::json json(session);
    // Without the flag the key is absent altogether, not null.
    if (s.weakPassword) {
        json["weak_password"] = {{"message", "Password should be at least 8 characters."},
                                 {"reasons", {"length"}}};
    }
    return json;
}

nlohmann::json signUpJson(const SignUpResult& result)
{
    if (const auto* session = std::get_if<IssuedSession>(&result))
        return sessionJson(*session);
    // std::get throws if the result holds neither alternative handled here, so a new one needs its
    // own branch.
    return answeredUserJson(std::get<AnsweredUser>(result));
}

} // namespace torv::backend
