#pragma once
// What each kind of payment method must hold, and how it is described in one line.
#include <string>
#include <vector>

#include "storage/payment_methods_store.hpp"

namespace kudiro::domain {

// The five kinds, in the order the add form offers them.
const std::vector<std::string>& payment_method_types();
// The names of the details a kind keeps; anything else sent is dropped.
const std::vector<std::string>& payment_method_field_names(const std::string& type);
// One problem per missing or malformed detail (a Nigerian account's name is the service's to
// find, so it is not asked for here).
std::vector<std::string> payment_method_problems(const std::string& type,
                                                 const std::map<std::string, std::string>& fields);
// The name a method is listed under when none was given: the bank or app it is held at.
std::string payment_method_default_label(const std::string& type, const std::map<std::string, std::string>& fields);
// How documents and the settings list describe a method, e.g.
// "Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)".
std::string payment_method_detail_line(const storage::PaymentMethodRow& method);

}  // namespace kudiro::domain
