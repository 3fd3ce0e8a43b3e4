#pragma once
#include <optional>
#include <string>

#include "http/request.hpp"

namespace kudiro::http {

// Records a write of the signed-in caller: who, what in words, the module, the branch (when the
// write concerns one), the caller's address and the time. Call it inside the write's transaction.
void record_audit(Request& req, const std::string& action, const std::string& module,
                  const std::optional<std::string>& branch_id = std::nullopt);

// The same for writes without a signed-in caller (registration, password reset).
void record_audit_for(Request& req, const std::string& business_id, const std::optional<std::string>& user_id,
                      const std::string& action, const std::string& module,
                      const std::optional<std::string>& branch_id = std::nullopt);

}  // namespace kudiro::http
