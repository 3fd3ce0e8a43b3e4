// The referral network of the signed-in user: their code, who signed up with it, what the scheme
// pays, and the commissions they earned. Every user has one; no permission key guards it.
#include "domain/referrals.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "storage/referrals_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// A sign-up with no business answers businessId as null.
json signup_json(const storage::SignupRow& s) {
  return {{"_id", s.id},       {"id", s.id},         {"name", s.name},     {"email", s.email},
          {"role", s.role},    {"status", s.status}, {"createdAt", s.created_at},
          {"businessId", s.business_id ? json(*s.business_id) : json(nullptr)}};
}

json config_json(const storage::CommissionConfigRow& c) {
  return {{"_id", c.id},
          {"id", c.id},
          {"referralType", c.referral_type},
          {"isActive", c.is_active},
          {"percentage", c.percentage},
          {"fixedAmount", c.fixed_amount},
          {"createdAt", c.created_at}};
}

// businessId is an object only when a business name is stored, and null otherwise, even if an id
// exists. referredUserId is always null. A missing iteration is null.
json commission_json(const storage::CommissionRow& c) {
  json business = nullptr;
  if (!c.business_name.empty())
    business = {{"_id", c.business_id ? json(*c.business_id) : json(nullptr)}, {"businessName", c.business_name}};
  return {{"_id", c.id},
          {"id", c.id},
          {"businessId", business},
          {"referredUserId", nullptr},
          {"planType", c.plan_type},
          {"iteration", c.iteration ? json(*c.iteration) : json(nullptr)},
          {"amount", c.amount},
          {"status", c.status},
          {"createdAt", c.created_at},
          {"updatedAt", c.updated_at}};
}

}  // namespace

void register_referrals_routes(Router& r) {
  r.get("/referrals/code", Access::Signed, [](Request& req) {
    return Reply::ok({{"code", domain::referral_code_of(req.db, req.auth().user_id)}});
  });

  // The answer is the list itself: its reader takes the body as the list.
  r.get("/referrals/list", Access::Signed, [](Request& req) {
    json rows = json::array();
    for (const auto& s : storage::list_signups(req.db, req.auth().user_id)) rows.push_back(signup_json(s));
    return Reply::ok(rows);
  });

  // A public route, so the scheme's configurations are readable without signing in.
  r.get("/commissions/public/configs", Access::Public, [](Request& req) {
    json rows = json::array();
    for (const auto& c : storage::list_commission_configs(req.db)) rows.push_back(config_json(c));
    return Reply::ok(rows);
  });

  r.get("/commissions/summary", Access::Signed, [](Request& req) {
    auto totals = storage::commission_totals(req.db, req.auth().user_id);
    // The count of commissions is a separate store query from the totals.
    return Reply::ok({{"totalEarned", totals.earned},
                      {"availableEarnings", totals.available},
                      {"onHoldEarnings", totals.on_hold},
                      {"payingReferralCount", totals.paying_businesses},
                      {"commissionCount", storage::count_commissions(req.db, req.auth().user_id)}});
  });

  r.get("/commissions/history", Access::Signed, [](Request& req) {
    QueryFields q(req);
    // page defaults to 1 and limit to 100, with limit capped at 500. The offset is (page - 1) *
    // limit, so page 3 with limit 100 skips 200 rows. The total passed to paged is the user's full
    // count, not the count of this page.
    auto page = q.integer("page", 1, 1, 1'000'000);
    auto limit = q.integer("limit", 100, 1, 500);
    q.check();
    const auto& user = req.auth().user_id;
    json rows = json::array();
    for (const auto& c : storage::list_commissions(req.db, user, limit, (page - 1) * limit))
      rows.push_back(commission_json(c));
    return Reply::ok(paged(rows, storage::count_commissions(req.db, user), PageRequest{page, limit}));
  });
}

}  // namespace kudiro::routes
