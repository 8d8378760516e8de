/*
 * Supplies the measuring tools shared by the benchmark program and the children it starts. A
 * parent calls runChild, which starts this same program again and collects the lines the child
 * prints with answer. Where inner timings are needed, Marks::install must run before the work;
 * from then on collect stores timing messages in marks, which first and lastBefore search.
 */
#include "e2e_support.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace e2e {

qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double msBetween(qint64 fromNs, qint64 toNs) {
    return double(toNs - fromNs) / 1e6;
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto rank = size_t(std::clamp(share * double(values.size()), 1.0, double(values.size()))) - 1;
    return values[rank];
}

namespace {
struct Mark {
    std::string step;
    qint64 at = 0;
};
std::mutex marksMutex;
std::vector<Mark> marks;
QtMessageHandler previous = nullptr;

// Qt calls this in whichever thread logs, hence the lock. Timing messages end here and are not
// passed on. In "sale: checkout request at 5000 ns" the last " at " splits the step from the stamp
// 5000, so a step name may contain that word itself.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (context.category && qstrcmp(context.category, "kasir.timing") == 0) {
        // "<step> at <ns> ns"
        const qsizetype at = message.lastIndexOf(QLatin1String(" at "));
        if (at > 0) {
            const std::lock_guard lock(marksMutex);
            marks.push_back({message.left(at).toStdString(),
                             message.mid(at + 4).section(QLatin1Char(' '), 0, 0).toLongLong()});
        }
        return;
    }
    if (previous)
        previous(type, context, message);
}
} // namespace

void Marks::install() {
    // These rules replace the earlier ones as a whole and the last match wins, so the timing rule
    // has to follow the wildcard that turns debug off.
    QLoggingCategory::setFilterRules(QStringLiteral("kasir.*.debug=false\nkasir.*.info=false\nkasir.timing.debug=true"));
    // Call this once per process: a second call would store collect as its own predecessor, and
    // other messages would then recurse without end.
    previous = qInstallMessageHandler(collect);
}

void Marks::clear() {
    const std::lock_guard lock(marksMutex);
    marks.clear();
}

qint64 Marks::first(const char *step, qint64 fromNs) {
    const std::lock_guard lock(marksMutex);
    for (const Mark &mark : marks)
        if (mark.at >= fromNs && mark.step == step)
            return mark.at;
    return 0;
}

qint64 Marks::lastBefore(const char *step, qint64 fromNs, qint64 untilNs) {
    const std::lock_guard lock(marksMutex);
    qint64 found = 0;
    // The loop runs on so that later marks overwrite earlier ones. An upper bound of 0, which
    // first gives for a missing mark, matches nothing.
    for (const Mark &mark : marks)
        if (mark.at >= fromNs && mark.at < untilNs && mark.step == step)
            found = mark.at;
    return found;
}

void answer(const char *key, double value) {
    // A nanosecond stamp travels as a double, which is exact up to 2^53, about 104 days on the
    // clock.
    std::printf("%s=%.6f\n", key, value);
    std::fflush(stdout);
}

ChildRun runChild(const QStringList &arguments, int timeoutMs) {
    ChildRun run;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.startedAtNs = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        std::fprintf(stderr, "%s did not finish in time\n", qPrintable(arguments.join(QLatin1Char(' '))));
        return run;
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Only a name without lower-case letters counts as a key: SHOWN_KB=51200 is stored, while
        // size=3 is printed as ordinary output.
        if (eq > 0 && line.left(eq) == line.left(eq).toUpper())
            run.values.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
        else if (!line.isEmpty())
            std::printf("%s\n", line.constData());
    }
    std::fflush(stdout);
    return run;
}

} // namespace e2e
