// Staff of the business and their permissions. Owner only: staff never manage each other.
#include "domain/accounts.hpp"
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/permissions.hpp"
#include "domain/secrets.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "mail/mail_delivery.hpp"
#include "routes/records_json.hpp"
#include "storage/auth_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// Lowercases byte by byte in ASCII; e-mails are stored and compared in this form.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Staff lookup limited to the caller's business; a malformed id or a member of another business
// answers 404.
storage::UserRow member(Request& req) {
  const auto& id = req.param("id");
  auto user = domain::is_id(id) ? storage::find_user(req.db, req.auth().business_id, id) : std::nullopt;
  if (!user) throw ApiError::not_found("Staff member not found.");
  return *user;
}

// Refuses with 403 for any exempt role; `what` completes the message, e.g. "cannot be deleted."
void refuse_for_owner(const storage::UserRow& user, const std::string& what) {
  if (domain::is_exempt_role(user.role)) throw ApiError::forbidden("The business owner's account cannot be " + what + ".");
}

// "" or absent → all branches; otherwise it must be a branch of this business.
std::optional<std::string> branch_field(Request& req, Fields& f) {
  // Both the all-branches case and an invalid branch give nullopt; only the second adds a problem,
  // so callers must check `f` before trusting the result.
  auto id = f.text("branchId", Need::optional, 64);
  if (!id || id->empty()) return std::nullopt;
  if (!domain::is_id(*id) || !storage::find_branch(req.db, req.auth().business_id, *id)) {
    f.problem("branchId must name a branch of this business");
    return std::nullopt;
  }
  return id;
}

bool body_text_is(const nlohmann::json& body, const char* key, const std::string& value) {
  // True only for a present string field equal to `value`; a number or null never matches.
  return body.is_object() && body.contains(key) && body[key].is_string() && body[key].get<std::string>() == value;
}

// Turns a role key into words, keeping each word's first letter and lowercasing the rest, e.g.
// "SHOP_ATTENDANT" gives "Shop Attendant".
std::string role_label(const std::string& role) {
  std::string out;
  bool start = true;
  for (char c : role) {
    if (c == '_') {
      out += ' ';
      start = true;
    } else {
      out += start ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      start = false;
    }
  }
  return out;
}

// With no mail server the message only reaches the outbox on this computer, so the one who made
// the password (an owner: every staff route requires one) is shown it to hand over in person.
// With a mail server it travels by mail alone.
void show_temporary_password(Request& req, nlohmann::json& answer, const std::string& secret) {
  // Both conditions must hold: the mail stays on this computer and the caller is exempt.
  if (!mail::mail_leaves_this_computer(req.service.mailer) && req.auth().exempt) answer["temporaryPassword"] = secret;
}

}  // namespace

void register_users_routes(Router& r) {
  r.get("/users", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    QueryFields q(req);
    auto branch = q.text("branchId");
    // The branch filter is optional, but a malformed id is refused rather than matching nothing.
    if (branch && !domain::is_id(*branch)) q.problems().push_back("branchId must be a branch id");
    q.check();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& u : storage::list_users(req.db, req.auth().business_id, branch))
      list.push_back(staff_json(req.db, u));
    return Reply::ok({{"data", list}});
  });

  r.get("/users/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    return Reply::ok({{"data", staff_json(req.db, member(req))}});
  });

  r.post("/users", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    Fields f(req.json());
    auto name = f.text("name", Need::required);
    auto email = f.email("email", Need::required);
    auto phone = f.text("phone", Need::optional, 40);
    auto password = f.text("password", Need::optional, 1024);
    auto role = f.one_of("role", Need::optional, domain::staff_roles());
    auto branch = branch_field(req, f);
    // An empty password asks for one to be generated; a non-empty one must reach
    // kMinPasswordLength.
    if (password && !password->empty() && password->size() < domain::kMinPasswordLength)
      f.problem("password must be at least 8 characters (or empty to generate one)");
    f.check();
    // The lookup takes no business id, and the address is lowercased first, so case variants of
    // one address collide.
    if (storage::find_user_by_email(req.db, lower(*email)))
      throw ApiError::conflict("A user with the email " + lower(*email) + " already exists.");

    bool generated = !password || password->empty();
    auto secret = generated ? domain::generate_password() : *password;
    storage::UserRow u;
    u.id = domain::new_id();
    u.business_id = req.auth().business_id;
    u.name = *name;
    u.email = lower(*email);
    u.phone = phone.value_or("");
    // With no role, or an empty one, the member becomes a shop attendant.
    u.role = role && !role->empty() ? *role : "SHOP_ATTENDANT";
    u.branch_id = branch;
    u.status = "active";
    // Only the hash is stored; the secret lives on just for the mail and the answer below.
    u.password_hash = domain::hash_password(secret);
    u.created_at = u.updated_at = domain::now_iso();
    {
      // The scope commits before any mail is sent, so no message goes out for an account that was
      // rolled back.
      storage::Transaction tx(req.db);
      storage::insert_user(req.db, u);
      record_audit(req, "Added staff member " + u.name + " (" + u.email + ") as " + role_label(u.role), "staff",
                   u.branch_id);
      tx.commit();
    }
    nlohmann::json answer{{"message", "Staff member added."}};
    // A password the owner typed is never mailed or echoed back; only a generated one is.
    if (generated) {
      req.service.mailer.send({u.email, "Your Kudiro account",
                               "Hello " + u.name + ",\n\nAn account was created for you on Kudiro.\n"
                               "Sign in with this email address and the temporary password: " + secret +
                                   "\n\nPlease change it after signing in.\n"});
      show_temporary_password(req, answer, secret);
    }
    // Read again so the reply is built from the stored row.
    auto created = storage::find_user(req.db, u.business_id, u.id);
    answer["data"] = staff_json(req.db, *created);
    return Reply::created(answer);
  });

  r.patch("/users/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto user = member(req);
    Fields f(req.json());
    storage::UserChanges c;
    c.name = f.text("name", Need::optional);
    if (c.name && c.name->empty()) f.problem("name must not be empty");
    c.phone = f.text("phone", Need::optional, 40);
    auto email = f.email("email", Need::optional);
    // Sending the same address in any case is accepted; an empty one is ignored, any other is
    // refused.
    if (email && !email->empty() && lower(*email) != user.email) f.problem("email cannot be changed");
    if (f.has("role")) {
      // The edit form sends the role back as it was, also a role it cannot offer (an admin
      // role given outside the staff screen): unchanged is always fine, a change must be to a
      // staff role.
      bool unchanged = body_text_is(req.json(), "role", user.role);
      if (domain::is_exempt_role(user.role)) {
        if (!unchanged) f.problem("the owner's role cannot be changed");
      } else if (!unchanged) {
        // Only a change reaches this point, and it must be one of the staff roles.
        auto role = f.one_of("role", Need::optional, domain::staff_roles());
        if (role && !role->empty()) c.role = role;
      }
    }
    // Set only when the key is sent: an outer value marks a change, and an empty inner value moves
    // the member to all branches.
    if (f.has("branchId")) c.branch_id = branch_field(req, f);
    f.check();
    storage::Transaction tx(req.db);
    storage::update_user(req.db, user.business_id, user.id, c, domain::now_iso());
    record_audit(req, "Updated staff member " + user.name + " (" + user.email + ")", "staff",
                 c.branch_id ? *c.branch_id : user.branch_id);
    tx.commit();
    auto updated = storage::find_user(req.db, user.business_id, user.id);
    return Reply::ok({{"message", "Staff member updated."}, {"data", staff_json(req.db, *updated)}});
  });

  r.del("/users/:id", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto user = member(req);
    // Refused before the transaction opens, so nothing is written for the owner.
    refuse_for_owner(user, "deleted");
    storage::Transaction tx(req.db);
    storage::delete_user(req.db, user.business_id, user.id);
    record_audit(req, "Removed staff member " + user.name + " (" + user.email + ")", "staff", user.branch_id);
    tx.commit();
    return Reply::ok({{"message", "Staff member removed."}, {"data", {{"_id", user.id}}}});
  });

  // Registers two routes that share one handler and differ only in the status set and the word
  // used in the audit entry.
  for (auto [path, status, verb] : {std::tuple{"/users/:id/disable", "disabled", "Disabled"},
                                    std::tuple{"/users/:id/enable", "active", "Enabled"}}) {
    // Captured as std::string so that `status != "active"` compares text rather than pointers, and
    // `verb +` builds a string.
    r.patch(path, Access::Signed, [status = std::string(status), verb = std::string(verb)](Request& req) {
      require_owner(req.auth());
      auto user = member(req);
      refuse_for_owner(user, "disabled or enabled here");
      storage::Transaction tx(req.db);
      storage::set_user_status(req.db, user.business_id, user.id, status, domain::now_iso());
      // A disabled member is signed out everywhere at once, not when the token runs out.
      if (status != "active") storage::revoke_user_sessions(req.db, user.id);
      record_audit(req, verb + " access of " + user.name + " (" + user.email + ")", "staff", user.branch_id);
      tx.commit();
      auto updated = storage::find_user(req.db, user.business_id, user.id);
      return Reply::ok({{"data", staff_json(req.db, *updated)}});
    });
  }

  r.patch("/users/:id/reset-password", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto user = member(req);
    Fields f(req.json());
    // Asked for by name: an empty text has a password made, a body without the field changes nothing.
    auto password = f.text("newPassword", Need::optional, 1024);
    // A body without the field is refused, so a reset always comes from an explicit request.
    if (!password) f.problem("newPassword is required (empty to have one made)");
    else if (!password->empty() && password->size() < domain::kMinPasswordLength)
      f.problem("newPassword must be at least 8 characters (or empty to have one made)");
    f.check();
    bool generated = !password || password->empty();
    auto secret = generated ? domain::generate_password() : *password;
    auto hash = domain::hash_password(secret);
    storage::Transaction tx(req.db);
    storage::set_password_hash(req.db, user.id, hash, domain::now_iso());
    // Every session of the member ends with the reset, so the old password's sign-ins stop at
    // once.
    storage::revoke_user_sessions(req.db, user.id);
    record_audit(req, "Set a new password for " + user.name + " (" + user.email + ")", "staff", user.branch_id);
    tx.commit();
    nlohmann::json answer{{"message", "Password reset for " + user.name + "."}};
    if (generated) {
      req.service.mailer.send({user.email, "Your new Kudiro password",
                               "Hello " + user.name + ",\n\nYour Kudiro password was reset.\n"
                               "Sign in with this email address and the temporary password: " + secret +
                                   "\n\nPlease change it after signing in.\n"});
      show_temporary_password(req, answer, secret);
    }
    return Reply::ok(answer);
  });

  r.get("/users/:id/permissions", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto user = member(req);
    return Reply::ok(
        {{"data", {{"userId", user.id}, {"permissions", permissions_json(storage::user_permissions(req.db, user.id))}}}});
  });

  r.patch("/users/:id/permissions", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    auto user = member(req);
    const auto& body = req.json();
    Fields f(body);
    std::map<std::string, bool> wanted;
    // The whole object must be valid before anything is saved; each bad key adds its own problem.
    if (!f.has("permissions") || !body["permissions"].is_object()) {
      f.problem("permissions must be an object of permission keys to true or false");
    } else {
      for (const auto& [key, value] : body["permissions"].items()) {
        if (!domain::is_known_permission(key))
          f.problem("unknown permission " + key);
        else if (!value.is_boolean())
          f.problem("permission " + key + " must be true or false");
        else
          wanted[key] = value.get<bool>();
      }
    }
    // Exempt roles are refused even when the object is valid.
    if (domain::is_exempt_role(user.role)) f.problem("the business owner already has every permission");
    f.check();
    // Snapshot for the audit text: with before {a: true} and wanted {a: false, b: true}, the
    // action reads "granted b; removed a".
    auto before = storage::user_permissions(req.db, user.id);
    std::string granted, removed;
    for (const auto& [key, on] : wanted) {
      // `count` is checked first so that reading `before[key]` never relies on a missing key.
      bool was = before.count(key) && before[key];
      if (on && !was) granted += (granted.empty() ? "" : ", ") + key;
      if (!on && was) removed += (removed.empty() ? "" : ", ") + key;
    }
    std::string action = "Updated permissions of " + user.name;
    if (!granted.empty()) action += "; granted " + granted;
    if (!removed.empty()) action += "; removed " + removed;
    storage::Transaction tx(req.db);
    // Only the keys sent in the request are passed to the store.
    storage::set_user_permissions(req.db, user.id, wanted);
    record_audit(req, action, "permissions", user.branch_id);
    tx.commit();
    return Reply::ok({{"message", "Permissions updated for " + user.name + "."},
                      {"data", {{"userId", user.id}, {"permissions", permissions_json(storage::user_permissions(req.db, user.id))}}}});
  });
}

}  // namespace kudiro::routes
