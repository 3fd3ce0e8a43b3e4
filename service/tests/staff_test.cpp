// Staff management and the permissions editor over HTTP.
#include <gtest/gtest.h>

#include <set>

#include "storage/database.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;

namespace {

// Builds a create-staff body that passes validation. The empty password asks the server to
// generate one. The empty branchId leaves the member unassigned, which the server stores as null
// and lists under every branch. Tests change one field of this body at a time.
json staff_form(const std::string& email) {
  return {{"name", "Ngozi Nwosu"}, {"email", email}, {"phone", "+234 803 555 0101"},
          {"password", ""},        {"role", "SHOP_ATTENDANT"}, {"branchId", ""}};
}

}  // namespace

// A member created with an empty password must still get a working account. The server generates a
// password and mails it to the new address, and that password signs the member in to the owner's
// business.
TEST(Staff, AnEmptyPasswordIsGeneratedAndMailed) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto res = server.post("/users", staff_form("ngozi@test.kudiro"), owner.access_token);
  ASSERT_EQ(res.status, 201) << res.raw;
  const auto& member = res.body["data"];
  EXPECT_EQ(member["role"], "SHOP_ATTENDANT");
  EXPECT_EQ(member["status"], "active");
  // An empty branchId in the form comes back as null, not as an empty string.
  EXPECT_TRUE(member["branchId"].is_null());
  // A new member starts with no custom permissions, shown as an empty object rather than null.
  EXPECT_EQ(member["customPermissions"], json::object());
  auto mail = server.latestMailTo("ngozi@test.kudiro");
  ASSERT_TRUE(mail);
  // mailed_password pulls the generated password out of the mail body. An empty result means no
  // password was found in it.
  auto password = mailed_password((*mail)["body"]);
  ASSERT_FALSE(password.empty());
  auto staff = server.signIn("ngozi@test.kudiro", password);
  EXPECT_EQ(staff.user["role"], "SHOP_ATTENDANT");
  EXPECT_EQ(staff.user["business"]["name"], "Test Shop A");
}

// Each case starts from a valid form and breaks exactly one field, so the first message names that
// field's problem. Validation messages come back as an array.
TEST(Staff, CreationIsValidated) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto other = server.createBusiness("Shop B");
  // A branch of a second business, used to show that a branchId must belong to the caller's own
  // business.
  std::string foreign_branch = other.user["business"]["branches"][0]["_id"];
  struct Case {
    const char* name;
    const char* field;
    json value;
    const char* problem;
  } cases[] = {
      {"no name", "name", "", "name must not be empty"},
      {"bad address", "email", "ngozi-at-home", "email must be a valid email address"},
      {"owner role", "role", "BUSINESS_OWNER", "role must be one of BRANCH_MANAGER, SHOP_ATTENDANT"},
      {"short password", "password", "short", "password must be at least 8 characters (or empty to generate one)"},
      {"foreign branch", "branchId", foreign_branch, "branchId must name a branch of this business"},
      {"made-up branch", "branchId", "0123456789abcdef01234567", "branchId must name a branch of this business"},
  };
  for (const auto& c : cases) {
    auto body = staff_form("valid@test.kudiro");
    // Only this case's field is replaced, so any other failure would show up as a different first
    // message.
    body[c.field] = c.value;
    auto res = server.post("/users", body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.name;
    ASSERT_TRUE(res.body["message"].is_array()) << c.name;
    EXPECT_EQ(res.body["message"][0], c.problem) << c.name;
  }
  // An address already used anywhere, in any case, is refused.
  auto taken = server.post("/users", staff_form(other.email), owner.access_token);
  // An address held by a user of another business gives 409 rather than 400, so addresses are
  // unique across all businesses.
  EXPECT_EQ(taken.status, 409);
  auto upper = staff_form("twice@test.kudiro");
  ASSERT_EQ(server.post("/users", upper, owner.access_token).status, 201);
  // Changing only the letter case still conflicts, so addresses are compared without regard to
  // case.
  upper["email"] = "TWICE@test.kudiro";
  EXPECT_EQ(server.post("/users", upper, owner.access_token).status, 409);
}

// A member with no branch appears in every branch's list, and the owner appears in the filtered
// list too.
TEST(Staff, ListsByBranchIncludingThoseWhoWorkEverywhere) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string main = owner.user["business"]["branches"][0]["_id"];
  auto second = server.post("/branches", {{"branchName", "Second"}, {"location", "Yaba"}}, owner.access_token);
  std::string other = second.body["data"]["_id"];
  server.createStaff(owner, "main@test.kudiro", {}, "SHOP_ATTENDANT", main);
  server.createStaff(owner, "other@test.kudiro", {}, "BRANCH_MANAGER", other);
  // Given no branch here, so this member should show up under any branch filter.
  server.createStaff(owner, "everywhere@test.kudiro");

  auto emails = [&](const std::string& query) {
    std::set<std::string> out;
    auto users = server.get("/users" + query, owner.access_token).body["data"];
    for (const auto& u : users) out.insert(u["email"]);
    return out;
  };
  // Filtering by the second branch returns its manager, the unassigned member and the owner, but
  // not the main-branch attendant.
  EXPECT_EQ(emails("?branchId=" + other), (std::set<std::string>{"other@test.kudiro", "everywhere@test.kudiro", owner.email}));
  auto all = emails("");
  EXPECT_EQ(all.size(), 4u);  // the owner is listed too; the client leaves the owner out
  // A branchId that is not a valid id is refused with 400 instead of returning an empty list.
  EXPECT_EQ(server.get("/users?branchId=nonsense", owner.access_token).status, 400);
}

// A full form that resends the unchanged email is accepted. The email itself can never be changed,
// and roles are limited to the two staff roles.
TEST(Staff, EditingKeepsTheAddressAndChecksTheRole) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto staff = server.createStaff(owner, "edit-me@test.kudiro");
  auto ok = server.patch("/users/" + staff.user_id,
                         {{"name", "Edited Name"}, {"email", "edit-me@test.kudiro"}, {"phone", "0700"}, {"role", "BRANCH_MANAGER"},
                          {"branchId", ""}},
                         owner.access_token);
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["data"]["name"], "Edited Name");
  EXPECT_EQ(ok.body["data"]["role"], "BRANCH_MANAGER");
  struct Case {
    json body;
    const char* problem;
  } cases[] = {
      {{{"email", "new@test.kudiro"}}, "email cannot be changed"},
      {{{"role", "SUPER_ADMIN"}}, "role must be one of BRANCH_MANAGER, SHOP_ATTENDANT"},
      {{{"name", ""}}, "name must not be empty"},
  };
  // Each case sends a single field, so a partial body is validated on its own.
  for (const auto& c : cases) {
    auto res = server.patch("/users/" + staff.user_id, c.body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.body.dump();
    EXPECT_EQ(res.body["message"][0], c.problem);
  }
  // The owner's own role cannot be changed through this route.
  auto owner_role = server.patch("/users/" + owner.user_id, {{"role", "SHOP_ATTENDANT"}}, owner.access_token);
  EXPECT_EQ(owner_role.status, 400);
}

TEST(Staff, TheEditFormMaySendBackARoleItCannotOffer) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto admin = server.createStaff(owner, "finance@test.kudiro");
  {
    // Roles outside the two staff roles are given outside the staff screen.
    kudiro::storage::Database db(server.data_dir() / "kudiro.sqlite3");
    // The role is written straight to the database because the API refuses it. The block ends the
    // Database object's lifetime before the requests that follow.
    db.prepare("UPDATE users SET role = 'FINANCE_ADMIN' WHERE id = ?1").args(admin.user_id).run();
  }
  json form{{"name", "Finance Lead"}, {"email", "finance@test.kudiro"}, {"phone", "0800"}, {"branchId", ""}};
  struct Case {
    const char* role;
    int status;
    const char* stored;
  } cases[] = {
      {"FINANCE_ADMIN", 200, "FINANCE_ADMIN"},  // unchanged: kept
      {"SUPPORT_ADMIN", 400, "FINANCE_ADMIN"},  // a change to a role the screen cannot give
      {"SHOP_ATTENDANT", 200, "SHOP_ATTENDANT"},
      {"FINANCE_ADMIN", 400, "SHOP_ATTENDANT"},  // no longer unchanged, so no longer allowed
  };
  // The cases run in order on one account, and each depends on the role the previous case left.
  // Resending the stored role is allowed even when the screen could not grant it. Once the role
  // becomes SHOP_ATTENDANT, FINANCE_ADMIN counts as a change and is refused.
  for (const auto& c : cases) {
    form["role"] = c.role;
    auto res = server.patch("/users/" + admin.user_id, form, owner.access_token);
    EXPECT_EQ(res.status, c.status) << c.role << ": " << res.raw;
    // The role is read back after every request to show that a refused edit leaves the stored role
    // untouched.
    EXPECT_EQ(server.get("/users/" + admin.user_id, owner.access_token).body["data"]["role"], c.stored) << c.role;
  }
  // The accepted edits also stored the form's name.
  EXPECT_EQ(server.get("/users/" + admin.user_id, owner.access_token).body["data"]["name"], "Finance Lead");
}

// The owner's account is protected from disable, enable and delete. These refusals are 403 with a
// single string message, unlike the message array from validation.
TEST(Staff, TheOwnersAccountCannotBeDisabledOrDeletedHere) {
  TestServer server;
  auto owner = server.signInAsOwner();
  for (const auto& [method, suffix] : std::vector<std::pair<std::string, std::string>>{
           {"PATCH", "/disable"}, {"PATCH", "/enable"}, {"DELETE", ""}}) {
    auto res = server.request(method, "/users/" + owner.user_id + suffix,
                              method == "PATCH" ? std::optional<json>(json::object()) : std::nullopt, owner.access_token);
    EXPECT_EQ(res.status, 403) << method << suffix;
    EXPECT_TRUE(res.body["message"].is_string());
  }
  // The owner's session still works after the refused attempts.
  EXPECT_EQ(server.get("/users", owner.access_token).status, 200);
}

TEST(Staff, ResetPasswordAndDelete) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto staff = server.createStaff(owner, "reset-me@test.kudiro");
  auto path = "/users/" + staff.user_id + "/reset-password";
  // Seven characters is one short of the minimum of eight.
  EXPECT_EQ(server.patch(path, {{"newPassword", "1234567"}}, owner.access_token).status, 400);
  // A body with no newPassword at all is also refused.
  EXPECT_EQ(server.patch(path, json::object(), owner.access_token).status, 400);
  // Surrounding spaces are trimmed, since the later login succeeds with the password without them.
  ASSERT_EQ(server.patch(path, {{"newPassword", "  fresh-pass-9  "}}, owner.access_token).status, 200);
  EXPECT_EQ(server.get("/branches", staff.access_token).status, 401);  // old sessions end
  // The old password no longer signs in.
  EXPECT_EQ(server.post("/auth/login", {{"email", staff.email}, {"password", staff.password}}).status, 401);
  EXPECT_EQ(server.post("/auth/login", {{"email", staff.email}, {"password", "fresh-pass-9"}}).status, 200);

  ASSERT_EQ(server.del("/users/" + staff.user_id, owner.access_token).status, 200);
  // After deletion the member is gone from lookups and cannot sign in, and a second delete finds
  // nothing.
  EXPECT_EQ(server.get("/users/" + staff.user_id, owner.access_token).status, 404);
  EXPECT_EQ(server.post("/auth/login", {{"email", staff.email}, {"password", "fresh-pass-9"}}).status, 401);
  EXPECT_EQ(server.del("/users/" + staff.user_id, owner.access_token).status, 404);
}

// Permissions are stored as a map of keys to true or false, and each PATCH merges into it key by
// key.
TEST(StaffPermissions, AreReadAndWrittenKeyByKey) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto staff = server.createStaff(owner, "perms@test.kudiro");
  auto path = "/users/" + staff.user_id + "/permissions";
  auto empty = server.get(path, owner.access_token);
  ASSERT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body["data"]["permissions"], json::object());

  json first{{"view_reports", true}, {"manage_fashion_orders", true}, {"view_inventory", false}};
  ASSERT_EQ(server.patch(path, {{"permissions", first}}, owner.access_token).status, 200);
  // The second PATCH overwrites view_reports and adds create_sales. It leaves the two keys it does
  // not mention as they were, which gives the expected map below.
  ASSERT_EQ(server.patch(path, {{"permissions", {{"view_reports", false}, {"create_sales", true}}}}, owner.access_token).status,
            200);
  json expected{{"view_reports", false}, {"manage_fashion_orders", true}, {"view_inventory", false}, {"create_sales", true}};
  EXPECT_EQ(server.get(path, owner.access_token).body["data"]["permissions"], expected);
  // The list and the member's next sign-in carry them as customPermissions.
  auto listed = server.get("/users", owner.access_token).body["data"];
  for (const auto& u : listed)
    if (u["_id"] == staff.user_id) {
      EXPECT_EQ(u["customPermissions"], expected);
    }
  // A fresh sign-in returns the same map on the user.
  EXPECT_EQ(server.signIn(staff.email, staff.password).user["customPermissions"], expected);

  struct Case {
    json body;
    const char* problem;
  } cases[] = {
      {{{"permissions", {{"fly_to_moon", true}}}}, "unknown permission fly_to_moon"},
      {{{"permissions", {{"view_reports", "true"}}}}, "permission view_reports must be true or false"},
      {{{"permissions", {{"view_reports", 1}}}}, "permission view_reports must be true or false"},
      {{{"permissions", json::array()}}, "permissions must be an object of permission keys to true or false"},
      {json::object(), "permissions must be an object of permission keys to true or false"},
  };
  // Refused bodies include an unknown key, non-boolean values such as the string "true" or the
  // number 1, a permissions value that is not an object, and a missing permissions value. Each is
  // refused with a message naming the problem.
  for (const auto& c : cases) {
    auto res = server.patch(path, c.body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.body.dump();
    EXPECT_EQ(res.body["message"][0], c.problem) << c.body.dump();
  }
  EXPECT_EQ(server.get(path, owner.access_token).body["data"]["permissions"], expected);  // unchanged
}
