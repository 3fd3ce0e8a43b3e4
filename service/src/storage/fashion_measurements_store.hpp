#pragma once
// Clients' body measurements, each a record of named values in inches kept in
// the order they were taken.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct Measurement {
  std::string id, customer_id;
  std::vector<std::pair<std::string, double>> values;  // in the order taken
  std::int64_t created_at_ms = 0;
};

Measurement insert_measurement(Database& db, const std::string& business_id, const std::string& customer_id,
                               const std::vector<std::pair<std::string, double>>& values, std::int64_t now_ms);
// Newest first.
std::vector<Measurement> list_measurements(Database& db, const std::string& business_id,
                                           const std::string& customer_id);

}  // namespace kudiro::storage
