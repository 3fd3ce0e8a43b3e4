// Accounts: sign-in, token refresh, password recovery, sign-out.
#include "domain/accounts.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/records_json.hpp"
#include "storage/auth_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;

void register_auth_routes(Router& r) {
  // Sign-in checks only that email and password are present and within their length limits;
  // whether they match is left to domain::sign_in, which must throw to refuse.
  r.post("/auth/login", Access::Public, [](Request& req) {
    Fields f(req.json());
    auto email = f.text("email", Need::required, 254);
    auto password = f.text("password", Need::required, 1024);
    f.check();
    // The password handed to sign_in is read straight from the body, not from the value f.text
    // returned.
    auto signed_in = domain::sign_in(req.db, req.service.settings, *email, req.json()["password"].get<std::string>());
    {
      // The audit entry gets its own transaction after sign_in has returned, so a failed sign-in
      // leaves no entry; record_audit_for is given the business, user and branch from the
      // signed-in user.
      storage::Transaction tx(req.db);
      record_audit_for(req, signed_in.user.business_id, signed_in.user.id, "Signed in", "auth",
                       signed_in.user.branch_id);
      tx.commit();
    }
    return Reply::ok({{"data",
                       {{"accessToken", signed_in.tokens.access_token},
                        {"refreshToken", signed_in.tokens.refresh_token},
                        {"user", session_user_json(req.db, signed_in.user)}}}});
  });

  // The caller sends both its user id and its refresh token; the reply carries only the new token
  // pair, not the user.
  r.post("/auth/refresh", Access::Public, [](Request& req) {
    Fields f(req.json());
    auto user_id = f.text("userId", Need::required, 64);
    auto token = f.text("refreshToken", Need::required, 256);
    f.check();
    auto pair = domain::refresh_session(req.db, req.service.settings, *user_id, *token);
    return Reply::ok({{"data", {{"accessToken", pair.access_token}, {"refreshToken", pair.refresh_token}}}});
  });

  r.post("/auth/forgot-password", Access::Public, [](Request& req) {
    Fields f(req.json());
    auto email = f.email("email", Need::required);
    f.check();
    domain::send_reset_code(req.db, req.service.settings, req.service.mailer, *email);
    // The reply is the same whatever send_reset_code found, so it does not reveal whether an
    // account uses the email.
    return Reply::ok(
        {{"data", {{"message", "If an account uses that email, a verification code has been sent to it."}}}});
  });

  r.post("/auth/verify-otp", Access::Public, [](Request& req) {
    Fields f(req.json());
    auto email = f.email("email", Need::required);
    auto otp = f.text("otp", Need::required, 16);
    f.check();
    // Any refusal has to come from check_reset_code as an exception; once it returns, the reply
    // always says verified.
    domain::check_reset_code(req.db, req.service.settings, *email, *otp);
    return Reply::ok({{"data", {{"message", "Code verified."}, {"verified", true}}}});
  });

  r.post("/auth/reset-password", Access::Public, [](Request& req) {
    Fields f(req.json());
    auto email = f.email("email", Need::required);
    auto otp = f.text("otp", Need::required, 16);
    f.text("password", Need::required, 1024);
    f.check();
    auto password = req.json()["password"].get<std::string>();
    auto user = domain::reset_password(req.db, req.service.settings, *email, *otp, password);
    // The audit entry is written only after reset_password has returned, using the business and
    // user it reports.
    storage::Transaction tx(req.db);
    record_audit_for(req, user.business_id, user.id, "Reset own password with an emailed code", "auth");
    tx.commit();
    return Reply::ok({{"data", {{"message", "Your password has been reset. You can now sign in."}}}});
  });

  r.post("/auth/logout", Access::Signed, [](Request& req) {
    storage::Transaction tx(req.db);
    // Only the session behind this request is revoked; other sessions of the same user stay open.
    storage::revoke_session(req.db, req.auth().session_id);
    tx.commit();
    return Reply::ok({{"data", {{"message", "Signed out."}}}});
  });

  r.get("/auth/me", Access::Signed, [](Request& req) {
    auto user = storage::find_user(req.db, req.auth().business_id, req.auth().user_id);
    // A valid token whose user can no longer be found in its business is answered as an expired
    // session.
    if (!user) throw ApiError::unauthorized("Your session has expired. Please sign in again.");
    return Reply::ok({{"data", session_user_json(req.db, *user)}});
  });
}

}  // namespace kudiro::routes
