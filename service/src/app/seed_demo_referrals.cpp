// The owner's referral network and earnings wallet, and the business's payment methods.
#include "app/seed_hooks.hpp"
#include "domain/accounts.hpp"
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/nigerian_banks.hpp"
#include "domain/payment_methods.hpp"
#include "domain/referrals.hpp"
#include "storage/payment_methods_store.hpp"
#include "storage/referrals_store.hpp"
#include "storage/wallet_store.hpp"

namespace kudiro::app {
namespace {

// The referred owners get a known password, so no welcome mail is written for them.
class NoMail final : public mail::Mailer {
 public:
  // Discards every message. register_business below gets this mailer, so registering the referred
  // owners sends and stores no mail.
  void send(const mail::MailMessage&) override {}
};

// Subtracts whole days of 86400 seconds from the current time and formats the result as ISO. The
// LL suffix keeps the product in 64 bits. For example, days_ago(90) lands 7,776,000 seconds before
// now.
std::string days_ago(int days) { return domain::iso_from_seconds(domain::now_seconds() - days * 86400LL); }

// One referred shop: its business name, its owner's name, and one email used as both the business
// and the owner address.
struct Referred {
  std::string business, owner, email;
};

// Runs only while the commission config table is empty, so seeding again adds no second set of
// configs.
void seed_configs(storage::Database& db) {
  if (!storage::list_commission_configs(db).empty()) return;
  // The inactive one comes first: readers must skip it, not take the first of its type.
  storage::insert_commission_config(db, {domain::new_id(), "AGG_INVITE_BO", false, 10, 0, days_ago(120)});
  // The active AGG_INVITE_BO row is newer than the inactive one, at 90 days against 120.
  storage::insert_commission_config(db, {domain::new_id(), "AGG_INVITE_BO", true, 30, 0, days_ago(90)});
  storage::insert_commission_config(db, {domain::new_id(), "AGGREGATOR_INVITE_BONUS", true, 0, 5000, days_ago(90)});
}

// Builds one commission row on the fixed PREMIUM_MONTHLY plan. Created and updated times are both
// set to age_days before now, and the referred business is identified by both its id and its
// display name.
storage::CommissionRow commission(const std::string& referrer, const domain::RegisteredBusiness& b,
                                  const std::string& name, std::int64_t iteration, double amount,
                                  const std::string& status, int age_days) {
  storage::CommissionRow c;
  c.id = domain::new_id();
  c.referrer_id = referrer;
  c.business_id = b.business_id;
  c.business_name = name;
  c.plan_type = "PREMIUM_MONTHLY";
  c.iteration = iteration;
  c.amount = amount;
  c.status = status;
  c.created_at = c.updated_at = days_ago(age_days);
  return c;
}

}  // namespace

// Registers the three referred businesses first, each through the normal sign-up path with the
// owner's referral code. Only after that does it open one transaction for the commission configs,
// signup, commissions, bank directory, payout details, withdrawals and payment methods.
void seed_demo_referrals(storage::Database& db, const DemoBusiness& demo) {
  const std::vector<Referred> referred = {
      {"Mama Nkechi Provisions", "Nkechi Obi", "nkechi@provisions.kudiro.test"},
      {"Bright Pharmacy", "Tunde Bakare", "tunde@brightpharmacy.kudiro.test"},
      {"Zainab Fabrics", "Zainab Musa", "zainab@fabrics.kudiro.test"},
  };
  // Every registration below carries this code, which is what ties the three new businesses to the
  // demo owner as referrer.
  auto code = domain::referral_code_of(db, demo.owner_id);
  NoMail no_mail;
  std::vector<domain::RegisteredBusiness> made;
  for (const auto& r : referred) {
    domain::NewBusiness in;
    in.business_name = r.business;
    in.business_email = r.email;
    in.business_phone = "+234 809 000 0000";
    in.business_type = "POS";
    in.owner_name = r.owner;
    in.owner_email = r.email;
    in.owner_password = "referred-owner-1";
    in.referral_code = code;
    // made keeps the same order as referred, so made[i] and referred[i] describe the same business
    // in the commissions below.
    made.push_back(domain::register_business(db, no_mail, in));
  }

  storage::Transaction tx(db);
  seed_configs(db);
  // Records a signup under the demo owner for an aggregator, dated 20 days back. The two optional
  // fields are left empty.
  storage::insert_signup(db, {domain::new_id(), demo.owner_id, std::nullopt, std::nullopt, "Emeka Nwosu",
                              "emeka@aggregators.kudiro.test", "AGGREGATOR", "active", days_ago(20)});

  // Four commissions: two months from the first referred business, worth 20,000 and 15,000, and
  // one of 10,000 from the second, all AVAILABLE for a total of 45,000. The third business's 7,500
  // is still ON_HOLD and is only 5 days old.
  for (const auto& c : {commission(demo.owner_id, made[0], referred[0].business, 1, 20000, "AVAILABLE", 60),
                        commission(demo.owner_id, made[0], referred[0].business, 2, 15000, "AVAILABLE", 30),
                        commission(demo.owner_id, made[1], referred[1].business, 1, 10000, "AVAILABLE", 25),
                        commission(demo.owner_id, made[2], referred[2].business, 1, 7500, "ON_HOLD", 5)})
    storage::insert_commission(db, c);

  // Taken once, so the directory entries, payout details and payment methods all carry the same
  // timestamp.
  auto now = domain::now_iso();
  // Each tuple is bank code, account number and account holder. The 058 account reappears as the
  // owner's payout account, and the 044 account as the business's default bank payment method.
  for (const auto& [bank, number, name] :
       {std::tuple{"058", "0123456789", "ADA OKAFOR"}, std::tuple{"044", "0690000031", "KUDIRO DEMO STORE"},
        std::tuple{"057", "1234567890", "EMEKA NWOSU"}})
    storage::put_directory_entry(db, bank, number, name, now);

  // The bank name comes from the bank list by code, so it matches the name the rest of the service
  // shows for 058.
  storage::BankDetailsRow payout{domain::find_nigerian_bank("058")->name, "058", "0123456789", "ADA OKAFOR", now};
  storage::save_bank_details(db, demo.owner_id, payout);
  // One completed withdrawal of 10,000 from 20 days ago and one pending withdrawal of 5,000 from 2
  // days ago, both paid to the payout account saved just above.
  for (const auto& [amount, status, age] : {std::tuple{10000.0, "COMPLETED", 20}, std::tuple{5000.0, "PENDING", 2}}) {
    storage::WithdrawalRow w;
    w.id = domain::new_id();
    w.user_id = demo.owner_id;
    w.amount = amount;
    w.status = status;
    w.account = payout;
    w.created_at = w.updated_at = days_ago(age);
    storage::insert_withdrawal(db, w);
  }

  // Adds one NGN payment method for the demo business. The fields are moved into the row before
  // the label is derived, because payment_method_default_label reads m.fields, not the moved-from
  // argument.
  auto method = [&](const std::string& type, bool is_default, std::map<std::string, std::string> fields) {
    storage::PaymentMethodRow m;
    m.id = domain::new_id();
    m.business_id = demo.business_id;
    m.type = type;
    m.currency = "NGN";
    m.is_default = is_default;
    m.fields = std::move(fields);
    m.label = domain::payment_method_default_label(type, m.fields);
    m.created_at = m.updated_at = now;
    storage::insert_payment_method(db, m);
  };
  // The only method marked default: the business's own 044 account, named as in the bank
  // directory.
  method("nigerian_bank", true,
         {{"bankCode", "044"}, {"bankName", domain::find_nigerian_bank("044")->name},
          {"accountNumber", "0690000031"}, {"accountName", "KUDIRO DEMO STORE"}});
  method("tag_payment", false, {{"appName", "Opay"}, {"tagName", "kudirodemo"}});
  method("custom", false, {{"instruction", "Pay cash at the counter, or call +234 801 234 5678 before a transfer."}});
  // Nothing written since the transaction opened is committed before this point.
  tx.commit();
}

}  // namespace kudiro::app
