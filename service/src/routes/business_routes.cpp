// The business: registration and its profile (document branding).
#include <regex>

#include "domain/accounts.hpp"
#include "domain/clock.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/image_address.hpp"
#include "routes/records_json.hpp"
#include "storage/business_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// "#1A2b3C" matches; "1A2B3C", "#FFF" and any value that is not a string do not.
bool is_colour(const nlohmann::json& v) {
  static const std::regex pattern("^#[0-9A-Fa-f]{6}$");
  return v.is_string() && std::regex_match(v.get<std::string>(), pattern);
}

bool is_image_address(const std::string& v) {
  return v.empty() || v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
}

// The logo and signature kept in the row are replaced by the addresses that public_image_address
// gives for them.
nlohmann::json profile_json(const Request& req, const storage::BusinessRow& b) {
  auto out = business_profile_json(b);
  out["logo"] = public_image_address(req, b.logo);
  out["ownerSignature"] = public_image_address(req, b.owner_signature);
  return out;
}

}  // namespace

void register_business_routes(Router& r) {
  r.post("/business/register", Access::Public, [](Request& req) {
    Fields f(req.json());
    domain::NewBusiness in;
    // Each field is checked before any problem is reported, so one reply can name every bad field.
    auto name = f.text("businessName", Need::required);
    auto email = f.email("businessEmail", Need::required);
    auto phone = f.text("businessPhone", Need::required, 40);
    auto address = f.text("businessAddress", Need::optional, 300);
    auto type = f.one_of("businessType", Need::required, {"POS", "CORPORATE", "FASHION"});
    auto owner_name = f.text("ownerName", Need::required);
    auto owner_email = f.email("ownerEmail", Need::required);
    auto referral_code = f.text("referralCode", Need::optional, 40);
    f.check();
    in.business_name = *name;
    in.business_email = *email;
    in.business_phone = *phone;
    // Optional address and referral code are stored as empty strings when not sent.
    in.business_address = address.value_or("");
    in.business_type = *type;
    in.owner_name = *owner_name;
    in.owner_email = *owner_email;
    in.referral_code = referral_code.value_or("");
    // Registration runs outside the audit transaction; only the audit entry is written inside it,
    // after register_business has returned.
    auto made = domain::register_business(req.db, req.service.mailer, in);
    storage::Transaction tx(req.db);
    record_audit_for(req, made.business_id, made.owner.id, "Registered the business " + in.business_name, "business");
    tx.commit();
    // The business is read back so the reply shows the profile as stored, with its public image
    // addresses.
    auto business = storage::find_business(req.db, made.business_id);
    return Reply::created({{"message", "Business registered. A temporary password has been sent to " +
                                           made.owner.email + "."},
                           {"data",
                            {{"business", profile_json(req, *business)},
                             {"owner", staff_json(req.db, made.owner)}}}});
  });

  // The profile is answered as the body itself: its readers take it without an envelope.
  r.get("/business/profile", Access::Signed, [](Request& req) {
    auto business = storage::find_business(req.db, req.auth().business_id);
    if (!business) throw ApiError::not_found("Business not found.");
    return Reply::ok(profile_json(req, *business));
  });

  r.patch("/business/update-profile", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    const auto& body = req.json();
    Fields f(body);
    storage::BusinessChanges c;
    c.name = f.text("name", Need::optional);
    // A name sent as an empty string is refused, although the field itself is optional.
    if (c.name && c.name->empty()) f.problem("name must not be empty");
    c.email = f.email("email", Need::optional);
    c.phone = f.text("phone", Need::optional, 40);
    c.address = f.text("address", Need::optional, 300);
    c.logo = f.text("logo", Need::optional, 2048);
    c.owner_signature = f.text("ownerSignature", Need::optional, 2048);
    // Walks the two image fields through pointers to their optionals: a sent value that is neither
    // empty nor http(s) is a problem; an accepted one is replaced in place by stored_image_address
    // before storage.
    for (auto [field, value] : {std::pair{"logo", &c.logo}, std::pair{"ownerSignature", &c.owner_signature}})
      if (*value && !is_image_address(**value)) f.problem(std::string(field) + " must be an http or https address");
      else if (*value) **value = stored_image_address(req, **value);
    c.website = f.text("website", Need::optional, 300);
    c.contact_email = f.email("contactEmail", Need::optional);
    c.contact_phone = f.text("contactPhone", Need::optional, 40);
    if (f.has("brandColors")) {
      const auto& colours = body["brandColors"];
      // Exactly three strings, each #RRGGBB, are needed; they are stored joined by commas, e.g.
      // "#112233,#445566,#778899", the form the document renderer splits again.
      if (!colours.is_array() || colours.size() != 3 || !std::all_of(colours.begin(), colours.end(), is_colour)) {
        f.problem("brandColors must be a list of three colours written as #RRGGBB");
      } else {
        c.brand_colors = colours[0].get<std::string>() + "," + colours[1].get<std::string>() + "," +
                         colours[2].get<std::string>();
      }
    }
    f.check();

    // Labels of every field sent, for the audit entry: sending name and logo gives "name, logo".
    std::string changed;
    for (auto [label, present] : {std::pair{"name", c.name.has_value()}, {"email", c.email.has_value()},
                                  {"phone", c.phone.has_value()}, {"address", c.address.has_value()},
                                  {"logo", c.logo.has_value()}, {"owner signature", c.owner_signature.has_value()},
                                  {"website", c.website.has_value()}, {"contact email", c.contact_email.has_value()},
                                  {"contact phone", c.contact_phone.has_value()},
                                  {"brand colours", c.brand_colors.has_value()}})
      if (present) changed += (changed.empty() ? "" : ", ") + std::string(label);
    // A body with no profile field is refused before any transaction is opened.
    if (changed.empty()) throw ApiError::invalid({"Nothing to update: send at least one profile field"});

    storage::Transaction tx(req.db);
    storage::update_business(req.db, req.auth().business_id, c, domain::now_iso());
    record_audit(req, "Updated the business profile (" + changed + ")", "business");
    tx.commit();
    // Read again after the commit so the reply shows the stored values.
    auto business = storage::find_business(req.db, req.auth().business_id);
    return Reply::ok({{"message", "Business profile updated."}, {"data", profile_json(req, *business)}});
  });
}

}  // namespace kudiro::routes
