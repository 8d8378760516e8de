#pragma once

#include "json_util.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace demo {

enum class FaultKind {
    Latency,     // answer normally after an added delay (value: milliseconds)
    Stall,       // hold the request longer than a client's time-out, then answer (value: seconds)
    ServerError, // 500 (or value) with a JSON error body
    HtmlPage,    // 500 (or value) with an HTML error page, as a proxy or a crashed backend sends
    Truncate,    // the real answer, cut off halfway through the announced body
    Drop,        // the connection closed without any answer
    Lost,        // the request served (a sale recorded), then the connection closed without the answer,
                 // after holding it open for value seconds
    NotObject,   // the request served, then answered value (a 2xx) with a JSON list, as a wrong proxy does
};

/// One switched-on fault: for every request, or only for one path (without query).
struct FaultRule {
    FaultKind kind = FaultKind::Latency;
    int value = 0;
    std::string path;   // empty: every request; ending in '*': every path that begins with the rest
    int remaining = -1; // requests it still applies to; -1: until cleared
};

/// Parses "KIND[=VALUE][@PATH]", the command-line form, such as "stall=20@/api/products" or "drop".
[[nodiscard]] std::optional<FaultRule> parseFaultSpec(const std::string &spec, std::string &error);
/// Parses {"kind": ..., "value": ..., "path": ..., "count": ...}, the control-endpoint form.
[[nodiscard]] std::optional<FaultRule> faultFromJson(const Json &body, std::string &error);
[[nodiscard]] Json toJson(const FaultRule &rule);
[[nodiscard]] const char *faultKindName(FaultKind kind);

/// What to do to one request: wait this long first, then optionally replace or break the answer.
struct FaultPlan {
    std::chrono::milliseconds delay{0};
    std::optional<FaultRule> answer;
};

/// The faults currently switched on. Thread-safe.
class FaultBoard {
public:
    void add(FaultRule rule);
    void clear();
    [[nodiscard]] Json list() const;
    /// The plan for a request to path; counted rules are used up here.
    [[nodiscard]] FaultPlan planFor(const std::string &path);

private:
    mutable std::mutex mutex;
    std::vector<FaultRule> rules;
};

} // namespace demo
