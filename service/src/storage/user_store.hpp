#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct UserRow {
  std::string id, business_id, name, email, phone, role;
  std::optional<std::string> branch_id;
  std::string status, password_hash, created_at, updated_at;
  // From the user's branch, when there is one.
  std::string branch_name, branch_address;
};

struct UserChanges {
  std::optional<std::string> name, phone, role;
  std::optional<std::optional<std::string>> branch_id;  // set to nullopt-inside to clear the branch
};

void insert_user(Database& db, const UserRow& row);
// Sign-in addresses are unique across all businesses, compared without case.
std::optional<UserRow> find_user_by_email(Database& db, const std::string& email);
// Only for a token's own user; everything a request reads goes through the business-scoped calls.
std::optional<UserRow> find_user_by_id(Database& db, const std::string& id);
std::optional<UserRow> find_user(Database& db, const std::string& business_id, const std::string& id);
std::optional<UserRow> find_business_owner(Database& db, const std::string& business_id);
// With a branch: its members and those who work in all branches.
std::vector<UserRow> list_users(Database& db, const std::string& business_id,
                                const std::optional<std::string>& branch_id);
bool update_user(Database& db, const std::string& business_id, const std::string& id, const UserChanges& changes,
                 const std::string& now);
bool set_user_status(Database& db, const std::string& business_id, const std::string& id, const std::string& status,
                     const std::string& now);
void set_password_hash(Database& db, const std::string& user_id, const std::string& hash, const std::string& now);
bool delete_user(Database& db, const std::string& business_id, const std::string& id);

std::map<std::string, bool> user_permissions(Database& db, const std::string& user_id);
// Sets the given keys; keys not named keep their value.
void set_user_permissions(Database& db, const std::string& user_id, const std::map<std::string, bool>& permissions);

}  // namespace kudiro::storage
