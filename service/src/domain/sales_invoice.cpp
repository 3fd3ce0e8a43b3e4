/*
 * Formats the customer-facing receipt number from the business's running sequence.
 */
#include "domain/sales_invoice.hpp"

#include <cstdio>

namespace kudiro::domain {

std::string format_invoice_no(int64_t sequence) {
  char buf[32];
  // %06lld zero-pads to at least six digits and keeps longer numbers whole, so 42 gives
  // "INV-000042" and 1234567 gives "INV-1234567". 32 bytes holds the prefix plus any long long.
  std::snprintf(buf, sizeof buf, "INV-%06lld", static_cast<long long>(sequence));
  return buf;
}

}  // namespace kudiro::domain
