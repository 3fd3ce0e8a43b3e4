/*
 * Turns stored business records (branches, staff, the signed-in user, the business profile, audit
 * entries, permission maps) into the JSON objects that routes answer. Most return just the row's
 * fields, with "_id" and "id" both set to the row id. staff_json also reads the user's permissions
 * from the store. session_user_json builds on staff_json and adds the business, its branches, the
 * owner's name and the bank details, all read from the store. The helpers turn optional text into
 * null, take a first name from a full name, and split the stored brand colours.
 */
#include "routes/records_json.hpp"

#include <sstream>

namespace kudiro::routes {
namespace {

nlohmann::json or_null(const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); }

// Returns the text before the first space: "Ada Obi" gives "Ada". A name with no space is returned
// whole, and a leading space gives "".
std::string first_word(const std::string& name) {
  auto end = name.find(' ');
  return end == std::string::npos ? name : name.substr(0, end);
}

// The stored value is comma-separated and empty items are skipped. Any count other than three,
// such as "a,,b" with two items or four items, falls back to the fixed set of three.
nlohmann::json brand_colors(const std::string& stored) {
  nlohmann::json out = nlohmann::json::array();
  std::stringstream in(stored);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) out.push_back(item);
  if (out.size() != 3) out = {"#1950A0", "#1E40AF", "#3B82F6"};
  return out;
}

}  // namespace

// The keys come out in the map's sorted order.
nlohmann::json permissions_json(const std::map<std::string, bool>& permissions) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [k, v] : permissions) out[k] = v;
  return out;
}

nlohmann::json branch_json(const storage::BranchRow& b) {
  return {{"_id", b.id},         {"id", b.id},           {"businessId", b.business_id}, {"branchName", b.branch_name},
          {"name", b.branch_name}, {"location", b.location}, {"address", b.address},      {"phone", b.phone},
          {"email", b.email},    {"status", b.status},   {"createdAt", b.created_at},   {"updatedAt", b.updated_at}};
}

nlohmann::json staff_json(storage::Database& db, const storage::UserRow& u) {
  return {{"_id", u.id},
          {"id", u.id},
          {"businessId", u.business_id},
          {"name", u.name},
          {"firstName", first_word(u.name)},
          {"email", u.email},
          {"phone", u.phone},
          {"role", u.role},
          {"status", u.status},
          {"branchId", or_null(u.branch_id)},
          {"branchName", u.branch_name},
          {"branchAddress", u.branch_address},
          {"customPermissions", permissions_json(storage::user_permissions(db, u.id))},
          {"createdAt", u.created_at},
          {"updatedAt", u.updated_at}};
}

nlohmann::json session_user_json(storage::Database& db, const storage::UserRow& u) {
  auto out = staff_json(db, u);
  auto business = storage::find_business(db, u.business_id);
  // When the business row is missing, the answer is just the staff fields, with no business,
  // branches or bank details.
  if (!business) return out;
  nlohmann::json branches = nlohmann::json::array();
  for (const auto& b : storage::list_branches(db, u.business_id)) branches.push_back(branch_json(b));
  auto owner = storage::find_business_owner(db, u.business_id);
  out["onboardingBusinessType"] = business->business_type;
  out["businessName"] = business->name;
  // With no owner found, the user's own name stands in as ownerName.
  out["ownerName"] = owner ? owner->name : u.name;
  out["business"] = {{"_id", business->id},     {"id", business->id},          {"name", business->name},
                     {"phone", business->phone}, {"email", business->email},    {"address", business->address},
                     {"businessType", business->business_type}, {"branches", branches}};
  out["bankDetails"] = {{"bankName", business->bank_name},
                        {"bankCode", business->bank_code},
                        {"accountNumber", business->account_number},
                        {"accountName", business->account_name}};
  return out;
}

nlohmann::json business_profile_json(const storage::BusinessRow& b) {
  return {{"_id", b.id},
          {"id", b.id},
          {"name", b.name},
          {"businessName", b.name},
          {"email", b.email},
          {"phone", b.phone},
          {"address", b.address},
          {"businessType", b.business_type},
          {"logo", b.logo},
          {"ownerSignature", b.owner_signature},
          {"website", b.website},
          {"contactEmail", b.contact_email},
          {"contactPhone", b.contact_phone},
          {"brandColors", brand_colors(b.brand_colors)},
          {"createdAt", b.created_at},
          {"updatedAt", b.updated_at}};
}

nlohmann::json audit_json(const storage::AuditRow& a) {
  nlohmann::json out{{"_id", a.id},         {"action", a.action},         {"module", a.module},
                     {"ipAddress", or_null(a.ip_address)}, {"createdAt", a.created_at}};
  // "userId" is present only for entries with a user. A missing name or email shows as "", and a
  // branch with no stored name shows as "N/A".
  if (a.user_id)
    out["userId"] = {{"_id", *a.user_id}, {"name", a.user_name.value_or("")}, {"email", a.user_email.value_or("")}};
  if (a.branch_id) out["branch"] = {{"_id", *a.branch_id}, {"branchName", a.branch_name.value_or("N/A")}};
  return out;
}

}  // namespace kudiro::routes
