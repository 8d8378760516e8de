#pragma once

// What the end-to-end figures share: the monotonic clock every process on the machine reads the same, the
// resident memory, waiting with the event loop running, the "kasir.timing" marks of this process, and the
// "KEY=value" lines a measuring child hands back to the program that started it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

[[nodiscard]] qint64 monotonicNs();
[[nodiscard]] double msBetween(qint64 fromNs, qint64 toNs);
[[nodiscard]] long residentKb();
/// Runs the event loop for `ms`.
void settle(int ms);
/// Runs the event loop until `done` (checked every millisecond or so) or the time-out; answers `done()`.
bool waitFor(const std::function<bool()> &done, int timeoutMs);

[[nodiscard]] double median(std::vector<double> values);
/// The value below which `share` (0..1) of the values lie, nearest rank.
[[nodiscard]] double percentile(std::vector<double> values, double share);

/// The timing marks the application logs in this process, each with its monotonic stamp.
class Marks {
public:
    /// Switches "kasir.timing" on and starts collecting; other messages go where they went before.
    static void install();
    static void clear();
    /// The stamp of the first mark named `step` at or after `fromNs`; 0 when there is none.
    [[nodiscard]] static qint64 first(const char *step, qint64 fromNs);
    /// The stamp of the last mark named `step` before `untilNs`; 0 when there is none.
    [[nodiscard]] static qint64 lastBefore(const char *step, qint64 fromNs, qint64 untilNs);
};

/// Prints one "KEY=value" line for the starting program.
void answer(const char *key, double value);

/// This program started again as a child with `arguments`; its "KEY=value" lines, and its exit code under
/// "exit" (-1 when it did not end within the time-out). Its other output goes to this program's.
struct ChildRun {
    QHash<QString, double> values;
    qint64 startedAtNs = 0; // just before the child was started
    int exitCode = -1;
    [[nodiscard]] double value(const char *key) const { return values.value(QString::fromLatin1(key), -1); }
};
[[nodiscard]] ChildRun runChild(const QStringList &arguments, int timeoutMs);

} // namespace e2e
