/*
 * Runs the blocking print queue calls on worker threads and turns their outcomes into results for
 * coroutine callers. Each request copies what it needs into locals, starts a QtConcurrent job and
 * awaits its future, so the caller's event loop keeps running meanwhile. Failures pass through one
 * helper, which logs the technical detail and returns the Indonesian sentence for the cashier.
 */
#include "services/printing/system_printer_link.h"

#include "core/logging.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Most sentences leave out `detail`, so the log is where the system's own error text can be found.
Status statusOf(const RawPrintQueue::Outcome &outcome, const QString &queue) {
    if (outcome.ok())
        return Status{};
    qCInfo(lcPrint).noquote() << "system printer" << queue << "failed:" << QString::fromStdString(outcome.detail);
    return ResultError{SystemPrinterLink::message(outcome, queue)};
}

} // namespace

QString SystemPrinterLink::message(const RawPrintQueue::Outcome &outcome, const QString &queue) {
    using RawPrintQueue::Fault;
    switch (outcome.fault) {
    case Fault::None:
        return {};
    case Fault::NoService:
        return QStringLiteral("Layanan cetak sistem tidak dapat dihubungi. Pastikan layanan printer di komputer ini "
                              "berjalan.");
    case Fault::NotFound:
        return QStringLiteral("Printer \"%1\" tidak ditemukan di sistem. Periksa kabel USB atau pilih ulang "
                              "printer.")
            .arg(queue);
    case Fault::Paused:
        return QStringLiteral("Printer \"%1\" sedang dijeda. Lanjutkan printer di pengaturan printer sistem.")
            .arg(queue);
    case Fault::NotAccepting:
        return QStringLiteral("Printer \"%1\" sedang menolak pekerjaan cetak. Aktifkan kembali di pengaturan "
                              "printer sistem.")
            .arg(queue);
    case Fault::PaperOut:
        return QStringLiteral("Kertas printer \"%1\" habis. Isi kertas lalu coba lagi.").arg(queue);
    case Fault::Offline:
        return QStringLiteral("Printer \"%1\" tidak terhubung. Pastikan printer menyala dan kabelnya terpasang.")
            .arg(queue);
    case Fault::NotPrinted:
        return QStringLiteral("Printer \"%1\" tidak mencetak struk, jadi struk dibatalkan dari antrean. Periksa "
                              "printer lalu coba lagi.")
            .arg(queue);
    // Handled after the switch, which has no default, so compilers can warn when a new Fault lacks
    // a sentence. The final return also catches values outside the enum.
    case Fault::Failed:
        break;
    }
    // Both values go into one arg() call, which substitutes them in a single pass: a queue named
    // "Kasir %2" keeps its %2. Chained calls would replace it with the detail.
    return QStringLiteral("Pengiriman ke printer \"%1\" gagal: %2").arg(queue, QString::fromStdString(outcome.detail));
}

QCoro::Task<Result<QList<SystemPrinterLink::Queue>>> SystemPrinterLink::queues() {
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice (CONTRIBUTING.md).
    QFuture<RawPrintQueue::Listing> job = QtConcurrent::run(system.list);
    const RawPrintQueue::Listing listing = co_await job;
    // No single queue is involved, so the name is empty; the NoService sentence does not use it.
    if (!listing.outcome.ok())
        co_return statusOf(listing.outcome, QString()).failure();
    QList<Queue> found;
    for (const RawPrintQueue::Queue &queue : listing.queues)
        found.append({QString::fromStdString(queue.name), QString::fromStdString(queue.description), queue.isDefault});
    co_return found;
}

QCoro::Task<Status> SystemPrinterLink::send(QByteArray bytes, QString queue) {
    // Trimming serves only this test for a blank name; the queue is opened under the name exactly
    // as given.
    if (queue.trimmed().isEmpty())
        co_return ResultError{QStringLiteral("Printer sistem belum dipilih.")};
    // The worker gets copies and never touches `this`, so setBackend() or setLimits() during a job
    // affects later jobs only.
    const auto print = system.print;
    const std::string name = queue.toStdString();
    // The conversion goes by length, so zero bytes inside the printer data survive.
    const std::string data = bytes.toStdString();
    const std::chrono::milliseconds wait = currentLimits.job;
    QFuture<RawPrintQueue::Outcome> job = QtConcurrent::run(
        [print, name, data, wait] { return print(name, std::string("Struk Selvaro Kasir"), data, wait); });
    const RawPrintQueue::Outcome outcome = co_await job;
    co_return statusOf(outcome, queue);
}

// Follows the same path as send() but calls the backend's check, so no job is created and no time
// limit is passed.
QCoro::Task<Status> SystemPrinterLink::probe(QString queue) {
    if (queue.trimmed().isEmpty())
        co_return ResultError{QStringLiteral("Printer sistem belum dipilih.")};
    const auto check = system.check;
    const std::string name = queue.toStdString();
    QFuture<RawPrintQueue::Outcome> job = QtConcurrent::run([check, name] { return check(name); });
    const RawPrintQueue::Outcome outcome = co_await job;
    co_return statusOf(outcome, queue);
}
