/*
 * Turns fault descriptions from the command line or from JSON into checked rules, and decides
 * which rules apply to a request. Both parsers look the kind up in one table and finish in
 * checkRule, so they share defaults and limits. FaultBoard keeps the accepted rules behind a
 * mutex, and planFor combines the matching ones into one plan while using up their counts.
 */
#include "fault_injection.h"

#include <algorithm>
#include <charconv>

namespace demo {

namespace {
// Limits for the value of one kind. A maxValue of 0 marks a kind that takes no value.
struct KindInfo {
    const char *name;
    FaultKind kind;
    int defaultValue;
    int minValue;
    int maxValue;
};

constexpr KindInfo kinds[] = {
    {"latency", FaultKind::Latency, 1000, 0, 120000}, {"stall", FaultKind::Stall, 20, 1, 600},
    {"error", FaultKind::ServerError, 500, 400, 599}, {"html", FaultKind::HtmlPage, 500, 200, 599},
    {"truncate", FaultKind::Truncate, 0, 0, 0},       {"drop", FaultKind::Drop, 0, 0, 0},
    {"lost", FaultKind::Lost, 0, 0, 600},             {"notobject", FaultKind::NotObject, 200, 200, 299},
};

// A pattern ending in '*' compares just the characters before it: "/api/products*" matches
// "/api/products/7/pin" on its first 13 characters, while the shorter path "/api" fails. Other
// patterns must equal the whole path.
bool pathMatches(const std::string &pattern, const std::string &path) {
    if (pattern.empty())
        return true;
    if (pattern.back() == '*')
        return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == path;
}

const KindInfo *findKind(const std::string &name) {
    for (const auto &k : kinds)
        if (name == k.name)
            return &k;
    return nullptr;
}

const KindInfo &infoOf(FaultKind kind) {
    for (const auto &k : kinds)
        if (k.kind == kind)
            return k;
    return kinds[0];
}

std::string kindList() {
    std::string out;
    for (const auto &k : kinds)
        out += std::string(out.empty() ? "" : ", ") + k.name;
    return out;
}

bool checkRule(FaultRule &rule, const KindInfo &info, std::optional<int> value, std::string &error) {
    rule.kind = info.kind;
    rule.value = value.value_or(info.defaultValue);
    // Tested before the range, so that "drop=0" is refused as well, although 0 lies inside that
    // kind's limits.
    if (value && info.maxValue == 0) {
        error = std::string("fault '") + info.name + "' takes no value";
        return false;
    }
    if (rule.value < info.minValue || rule.value > info.maxValue) {
        error = std::string("value for fault '") + info.name + "' must be between " +
                std::to_string(info.minValue) + " and " + std::to_string(info.maxValue);
        return false;
    }
    // An empty path passes, since it stands for every request.
    if (!rule.path.empty() && rule.path.front() != '/') {
        error = "fault path must begin with '/'";
        return false;
    }
    return true;
}
} // namespace

const char *faultKindName(FaultKind kind) {
    return infoOf(kind).name;
}

// Splits from the outside in: "stall=20@/api/products" first gives up its path, then "stall=20"
// gives up the value 20, and "stall" is looked up. Taking the path off first leaves an '=' inside
// it alone, as in "drop@/a=b". The rule keeps its default count and so applies until cleared.
std::optional<FaultRule> parseFaultSpec(const std::string &spec, std::string &error) {
    FaultRule rule;
    std::string head = spec;
    if (const auto at = head.find('@'); at != std::string::npos) {
        rule.path = head.substr(at + 1);
        head = head.substr(0, at);
        // An empty path would match every request, so a trailing '@' is an error and does not
        // widen the fault.
        if (rule.path.empty()) {
            error = "fault path after '@' is empty";
            return std::nullopt;
        }
    }
    std::optional<int> value;
    if (const auto eq = head.find('='); eq != std::string::npos) {
        const std::string text = head.substr(eq + 1);
        int parsed = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The end check refuses text with something after the digits, such as "20ms".
        if (ec != std::errc() || end != text.data() + text.size()) {
            error = "fault value '" + text + "' is not a whole number";
            return std::nullopt;
        }
        value = parsed;
        head = head.substr(0, eq);
    }
    const KindInfo *info = findKind(head);
    if (!info) {
        error = "unknown fault '" + head + "' (known: " + kindList() + ")";
        return std::nullopt;
    }
    if (!checkRule(rule, *info, value, error))
        return std::nullopt;
    return rule;
}

std::optional<FaultRule> faultFromJson(const Json &body, std::string &error) {
    if (!body.is_object() || !body.contains("kind") || !body["kind"].is_string()) {
        error = "body must be an object with a text \"kind\" (" + kindList() + ")";
        return std::nullopt;
    }
    const KindInfo *info = findKind(body["kind"].get<std::string>());
    if (!info) {
        error = "unknown fault kind (known: " + kindList() + ")";
        return std::nullopt;
    }
    FaultRule rule;
    std::optional<int> value;
    // A JSON null counts as absent here and for path and count below, so the default applies.
    if (body.contains("value") && !body["value"].is_null()) {
        const auto v = integerOf(body["value"]);
        if (!v) {
            error = "\"value\" must be a whole number";
            return std::nullopt;
        }
        value = static_cast<int>(*v);
    }
    if (body.contains("path") && !body["path"].is_null()) {
        if (!body["path"].is_string()) {
            error = "\"path\" must be a text";
            return std::nullopt;
        }
        rule.path = body["path"].get<std::string>();
    }
    if (body.contains("count") && !body["count"].is_null()) {
        const auto count = integerOf(body["count"]);
        // Zero and negative counts have meanings of their own: planFor erases a rule that stands
        // at 0, and a negative count means until cleared.
        if (!count || *count < 1) {
            error = "\"count\" must be a whole number of at least 1";
            return std::nullopt;
        }
        rule.remaining = static_cast<int>(*count);
    }
    if (!checkRule(rule, *info, value, error))
        return std::nullopt;
    return rule;
}

Json toJson(const FaultRule &rule) {
    Json out = Json::object();
    out["kind"] = faultKindName(rule.kind);
    out["value"] = rule.value;
    out["path"] = rule.path.empty() ? Json(nullptr) : Json(rule.path);
    out["count"] = rule.remaining < 0 ? Json(nullptr) : Json(rule.remaining);
    return out;
}

void FaultBoard::add(FaultRule rule) {
    std::lock_guard lock(mutex);
    rules.push_back(std::move(rule));
}

void FaultBoard::clear() {
    std::lock_guard lock(mutex);
    rules.clear();
}

Json FaultBoard::list() const {
    std::lock_guard lock(mutex);
    Json out = Json::array();
    for (const auto &rule : rules)
        out.push_back(toJson(rule));
    return out;
}

// Delays of all matching rules add up: latency 1000 with stall 20 holds a request for 21000 ms. Of
// the faults that change the answer, the earliest added one wins.
FaultPlan FaultBoard::planFor(const std::string &path) {
    std::lock_guard lock(mutex);
    FaultPlan plan;
    for (auto &rule : rules) {
        if (!pathMatches(rule.path, path))
            continue;
        bool used = false;
        if (rule.kind == FaultKind::Latency) {
            plan.delay += std::chrono::milliseconds(rule.value);
            used = true;
        } else if (rule.kind == FaultKind::Stall) {
            plan.delay += std::chrono::seconds(rule.value);
            used = true;
        } else if (!plan.answer) {
            plan.answer = rule;
            used = true;
        }
        // An answer fault that lost to an earlier one keeps its count for a later request. With
        // "error" for one request followed by "drop", the first request gets the error and the
        // second is dropped. Rules at -1 are not counted down.
        if (used && rule.remaining > 0)
            --rule.remaining;
    }
    // Spent rules go after the loop, because erasing inside it would invalidate the iteration.
    std::erase_if(rules, [](const FaultRule &r) { return r.remaining == 0; });
    return plan;
}

} // namespace demo
