/*
 * Turns a JSON value into readable text by walking it recursively. write appends each piece to one
 * shared string, with texts left unquoted and unescaped, and textForm converts the finished string
 * from UTF-8. firstFieldMessage picks one message out of a validation answer and uses the same
 * form for a list entry that is not a text.
 */
#include "core/util/text_form.h"

namespace {
// Decoded server answers are limited in depth already; this bound keeps values built elsewhere from
// exhausting the stack.
constexpr int maxDepth = 256;

void write(const Json &value, std::string &out, int depth) {
    // The outermost value has depth 0, so depths 0 to 256 are written and anything deeper becomes
    // "...".
    if (depth > maxDepth) {
        out += "...";
        return;
    }
    switch (value.type()) {
    case Json::value_t::string:
        out += value.get_ref<const std::string &>();
        return;
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto &[key, member] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += key;
            out += ": ";
            write(member, out, depth + 1);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first)
                out += ", ";
            first = false;
            write(element, out, depth + 1);
        }
        out += ']';
        return;
    }
    case Json::value_t::null:
    // Named here because dump would write "<discarded>" for it.
    case Json::value_t::discarded:
        out += "null";
        return;
    default: // numbers, booleans, binary
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
}
} // namespace

QString textForm(const Json &value) {
    std::string out;
    write(value, out, 0);
    return QString::fromStdString(out);
}

std::optional<QString> firstFieldMessage(const Json &errors) {
    if (!errors.is_object() || errors.empty())
        return std::nullopt;
    const Json &messages = errors.begin().value();
    if (messages.is_string())
        return QString::fromStdString(messages.get_ref<const std::string &>());
    // front() is undefined on an empty array, so emptiness is tested before it. A null entry
    // counts as no message, not as the word "null".
    if (messages.is_array() && !messages.empty() && !messages.front().is_null())
        return textForm(messages.front());
    return std::nullopt;
}
