// Generated payee names for the payee benchmarks: shop names of one to three
// words from a vocabulary of 120 stems, some with a city, a legal-form
// suffix, a bank's wording or a reference number, so that names share words
// the way real payee lists do. One seeded generator: two runs give the same
// names.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace coffer::bench {

inline std::vector<std::string> payeeNames(std::size_t count, unsigned seed) {
  static const std::vector<std::string> stems = [] {
    const std::vector<std::string> roots = {
        "Acme",  "Cafe",   "Central", "Mercado", "Bakery", "Farmacia", "Libros",  "Garage",
        "Sol",   "Luna",   "Norte",   "Verde",   "Casa",   "Tienda",   "Market",  "Fresh",
        "Royal", "Golden", "Blue",    "Green",   "Urban",  "Studio",   "Hogar",   "Deportes",
        "Moda",  "Optica", "Panader", "Frutas",  "Carnes", "Pescados", "Bodega",  "Vinos",
        "Cine",  "Teatro", "Hotel",   "Hostal",  "Taxi",   "Parking",  "Gasolin", "Energia"};
    std::vector<std::string> out;
    for (const std::string& root : roots) {
      out.push_back(root);
      out.push_back(root + "ia");
      out.push_back(root + "s");
    }
    return out;
  }();
  static const std::vector<std::string> cities = {"Madrid", "Valencia", "Sevilla", "Bilbao",
                                                  "Berlin", "London",   "Paris",   "Porto"};
  static const std::vector<std::string> suffixes = {"S.L.", "SA", "GmbH", "Ltd", "S.L.U.", "Inc"};
  static const std::vector<std::string> bankWords = {"COMPRA TARJ.", "PAGO", "RECIBO",
                                                     "TRANSFERENCIA DE"};

  std::mt19937 random(seed);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    if (random() % 10 == 0) name = pick(bankWords) + " ";
    const unsigned words = 1 + random() % 3;
    for (unsigned w = 0; w < words; ++w) name += (w ? " " : "") + pick(stems);
    if (random() % 4 == 0) name += " " + pick(cities);
    if (random() % 5 == 0) name += " " + pick(suffixes);
    if (random() % 8 == 0) name += " " + std::to_string(10000 + random() % 90000);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace coffer::bench
