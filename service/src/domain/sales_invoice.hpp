#pragma once
#include <cstdint>
#include <string>

namespace kudiro::domain {

// Receipt number shown to customers: "INV-" and the business's running number,
// at least six digits so receipts sort and read alike ("INV-000042").
std::string format_invoice_no(int64_t sequence);

}  // namespace kudiro::domain
