// The referral earnings wallet of the signed-in user: balance, withdrawal requests, the payout
// account, and the bank list with its holder lookup (also used by the payment methods).
#include <cmath>

#include "domain/clock.hpp"
#include "domain/nigerian_banks.hpp"
#include "domain/wallet.hpp"
#include "http/audit.hpp"
#include "http/body_number.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "lookup/account_lookup.hpp"
#include "storage/wallet_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

json bank_details_json(const storage::BankDetailsRow& b) {
  return {{"bankName", b.bank_name},
          {"bankCode", b.bank_code},
          {"accountNumber", b.account_number},
          {"accountName", b.account_name},
          {"updatedAt", b.updated_at}};
}

// Rounds to the nearest whole naira and prints the integer when the amount is within 0.005 of it.
// Otherwise std::to_string prints six decimals: 2500.004 gives "₦2500", and 2500.5 gives
// "₦2500.500000".
std::string naira(double amount) {
  auto whole = static_cast<long long>(std::llround(amount));
  return "₦" + (std::fabs(amount - static_cast<double>(whole)) < 0.005 ? std::to_string(whole) : std::to_string(amount));
}

// The id is sent under both "_id" and "id". bankDetails is the account stored on the withdrawal
// row, not the user's current payout account.
json withdrawal_json(const storage::WithdrawalRow& w) {
  return {{"_id", w.id},
          {"id", w.id},
          {"amount", w.amount},
          {"status", w.status},
          {"bankDetails", bank_details_json(w.account)},
          {"createdAt", w.created_at},
          {"updatedAt", w.updated_at}};
}

}  // namespace

void register_wallet_routes(Router& r) {
  r.get("/wallet/balance", Access::Signed, [](Request& req) {
    const auto& user = req.auth().user_id;
    auto b = domain::wallet_balance(req.db, user);
    auto account = storage::find_bank_details(req.db, user);
    // bankDetails is JSON null when the user has saved no payout account.
    return Reply::ok({{"availableBalance", b.available},
                      {"onHoldBalance", b.on_hold},
                      {"totalEarned", b.total_earned},
                      {"payingReferralCount", b.paying_referrals},
                      {"isEligible", b.eligible},
                      {"minimumWithdrawal", domain::kMinimumWithdrawal},
                      {"bankDetails", account ? bank_details_json(*account) : json(nullptr)}});
  });

  r.post("/wallet/withdraw", Access::Signed, [](Request& req) {
    const auto& body = req.json();
    auto amount = http::finite_number_at(body, "amount").value_or(NAN);  // the rule's own message refuses it
    // The withdrawal and its audit entry share one transaction. If request_withdrawal or the audit
    // throws, commit is never reached.
    storage::Transaction tx(req.db);
    auto w = domain::request_withdrawal(req.db, req.auth().user_id, amount);
    // The audit quotes w.amount, the amount as stored, not the raw body value.
    record_audit(req, "Requested a withdrawal of " + naira(w.amount), "wallet");
    tx.commit();
    return Reply::created({{"message", "Withdrawal requested."}, {"data", withdrawal_json(w)}});
  });

  r.get("/wallet/withdrawals", Access::Signed, [](Request& req) {
    json rows = json::array();
    for (const auto& w : storage::list_user_withdrawals(req.db, req.auth().user_id)) rows.push_back(withdrawal_json(w));
    return Reply::ok({{"data", rows}});
  });

  r.get("/wallet/bank-details", Access::Signed, [](Request& req) {
    auto account = storage::find_bank_details(req.db, req.auth().user_id);
    return Reply::ok({{"data", account ? bank_details_json(*account) : json(nullptr)}});
  });

  // The holder's name is the service's own finding: a name sent by the client is ignored.
  r.put("/wallet/bank-details", Access::Signed, [](Request& req) {
    Fields f(req.json());
    auto code = f.text("bankCode", Need::required, 10);
    auto number = f.text("accountNumber", Need::required, 10);
    // Missing fields are reported here, before the bank list or the lookup is consulted.
    f.check();
    auto bank = domain::find_nigerian_bank(*code);
    if (!bank) throw ApiError::invalid({"bankCode is not a bank on the list"});
    if (!domain::is_account_number(*number)) throw ApiError::invalid({"accountNumber must be exactly 10 digits"});
    // The lookup is counted before it runs, so attempts that find no account count too.
    lookup::count_lookup(req.db, req.auth().user_id);
    // The code passed on is the one from the bank list, not the client's string.
    auto holder = lookup::resolve_account_holder(req.db, req.service.settings, bank->code, *number);
    if (!holder) throw ApiError::bad_request("Account not found.");
    storage::BankDetailsRow account{bank->name, bank->code, *number, *holder, domain::now_iso()};
    // The transaction opens only after the outside lookup, so it is not held open while that runs.
    storage::Transaction tx(req.db);
    storage::save_bank_details(req.db, req.auth().user_id, account);
    record_audit(req, "Saved the payout account " + bank->name + " ••••" + number->substr(6), "wallet");
    tx.commit();
    return Reply::ok({{"message", "Bank details saved."}, {"data", bank_details_json(account)}});
  });

  // The answer is the list itself.
  r.get("/wallet/banks", Access::Signed, [](Request&) {
    json rows = json::array();
    for (const auto& b : domain::nigerian_banks()) rows.push_back({{"code", b.code}, {"name", b.name}});
    return Reply::ok(rows);
  });

  r.get("/wallet/resolve-account", Access::Signed, [](Request& req) {
    QueryFields q(req);
    // Absent parameters become empty strings, which then fail the checks below.
    auto number = q.text("accountNumber").value_or("");
    auto code = q.text("bankCode").value_or("");
    auto bank = domain::find_nigerian_bank(code);
    if (!bank) q.problems().push_back("bankCode is not a bank on the list");
    if (!domain::is_account_number(number)) q.problems().push_back("accountNumber must be exactly 10 digits");
    // Both problems are pushed before one q.check(), so a client sees every mistake at once. bank
    // is dereferenced below only after this check.
    q.check();
    lookup::count_lookup(req.db, req.auth().user_id);
    auto holder = lookup::resolve_account_holder(req.db, req.service.settings, bank->code, number);
    // This route answers not_found where the PUT route answers bad_request, and its keys are
    // snake_case.
    if (!holder) throw ApiError::not_found("Account not found.");
    return Reply::ok({{"account_name", *holder},
                      {"account_number", number},
                      {"bank_code", bank->code},
                      {"bank_name", bank->name}});
  });
}

}  // namespace kudiro::routes
