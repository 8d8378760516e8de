/*
 * Parses a small JSON document, checks its price total (3000 + 1000 = 4000) and confirms that
 * dumping and parsing again gives an equal value.
 */
#include <nlohmann/json.hpp>

#include <cstdio>

int main() {
  auto j = nlohmann::json::parse(R"({"items":[{"price":1500,"qty":2},{"price":250,"qty":4}]})");
  long long total = 0;
  for (const auto& item : j["items"]) total += item["price"].get<long long>() * item["qty"].get<long long>();
  if (total != 1500 * 2 + 250 * 4) return 1;
  auto again = nlohmann::json::parse(j.dump());
  if (again != j) return 2;
  std::printf("nlohmann-json: total %lld\n", total);
  return 0;
}
