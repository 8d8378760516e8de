#pragma once

#include "models/product.h"

#include <QByteArray>
#include <optional>
#include <vector>

/// A product list answer read without building a JSON tree for it: the records of its "data" array (entries
/// that are not objects are left out, as the tree reader does) and its other members as JSON.
struct ProductList {
    std::vector<Product> products;
    Product::Json rest; // the answer without "data"
};
/// Reads `{"data": [records...], ...}` in one pass; none when the text is not a JSON object (or nests more
/// than 128 levels) or its "data" is not an array. A big shop's answer is tens of megabytes: neither a tree
/// of it nor a copy of its text is ever made.
[[nodiscard]] std::optional<ProductList> readProductList(const QByteArray &text);
