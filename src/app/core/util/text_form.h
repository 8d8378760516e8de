#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::ordered_json;

/// The text form of a JSON value, as shown to the user in messages built from server answers: texts
/// without quotes, null as "null", numbers and booleans as JSON writes them, a list as "[a, b]" and an
/// object as "{key: value, key2: value2}", entries in the order the server sent them.
[[nodiscard]] QString textForm(const Json &value);

/// The first message of the first field of a validation answer's "errors" (an object mapping each
/// field to a list of messages), in the server's key order. A field holding a single text instead of a
/// list counts as that one message. None when there is no such message (not an object, no field, an
/// empty list, or a value of another kind).
[[nodiscard]] std::optional<QString> firstFieldMessage(const Json &errors);
