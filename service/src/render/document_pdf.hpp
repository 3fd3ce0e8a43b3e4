#pragma once
// An invoice or estimate as one A4 page: the business's letterhead (logo, name, contacts, brand
// colours), the document's title, number and dates, who it is billed to, the amount and status,
// the payment detail line of invoices and the owner's signature. Text is real text, so the PDF
// can be searched and read aloud.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kudiro::render {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

struct DocumentContent {
  std::string title;   // "INVOICE" or "ESTIMATE"
  std::string number;  // "INV-42"
  std::string business_name;
  std::vector<std::string> contacts;  // address, telephone, e-mail, web site: the non-empty ones
  Rgb brand_primary{0.098, 0.314, 0.627}, brand_secondary{0.118, 0.251, 0.686};
  std::string client;
  std::string date;
  std::string term_label, term;  // "Due date" / "Validity" and its value
  std::string amount;            // formatted, e.g. "₦15,000"
  std::string status;
  std::string payment_line;  // empty: none
  // Image files on this computer; one that cannot be read or decoded is left out.
  std::optional<std::filesystem::path> logo, signature;
};

// "#1950A0" → its colour; nothing for another shape.
std::optional<Rgb> parse_hex_colour(const std::string& text);

std::string render_document_pdf(const DocumentContent& content);

}  // namespace kudiro::render
