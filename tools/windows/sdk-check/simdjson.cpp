/*
 * Builds an array of 1000 multiples of 3, parses it with simdjson and compares the sums, both
 * 1498500.
 */
#include <simdjson.h>

#include <cstdio>
#include <string>

int main() {
  std::string text = "[";
  long long expected = 0;
  for (int i = 0; i < 1000; ++i) {
    // The first element gets no comma, giving "[0,3,6".
    text += (i ? "," : "") + std::to_string(i * 3);
    expected += i * 3;
  }
  text += "]";
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  if (parser.parse(text).get(doc)) return 1;
  long long sum = 0;
  for (auto v : doc.get_array()) sum += int64_t(v);
  if (sum != expected) return 2;
  std::printf("simdjson (%s): sum %lld\n", simdjson::get_active_implementation()->name().data(), sum);
  return 0;
}
