#pragma once
// Who holds a Nigerian bank account: the one seam every holder lookup goes through. The local
// directory answers first (accounts the operator added); then, when one is configured, the
// provider at `serve --account-lookup-url` is asked. The provider's token is a secret: it is sent
// only to the provider and never written anywhere.
#include <optional>
#include <string>

#include "app/settings.hpp"
#include "storage/database.hpp"

namespace kudiro::lookup {

inline constexpr int kLookupsPerMinute = 30;

// Counts one lookup for the user; 429 once they have made kLookupsPerMinute in the last minute.
// Runs its own transaction, so the count holds across service processes.
void count_lookup(storage::Database& db, const std::string& user_id);

// The holder's name, or nullopt when neither the directory nor the provider knows the account.
// 502 when the provider was asked and gave no usable answer (so "not found" is never a guess).
std::optional<std::string> resolve_account_holder(storage::Database& db, const ServiceSettings& settings,
                                                  const std::string& bank_code, const std::string& account_number);

}  // namespace kudiro::lookup
