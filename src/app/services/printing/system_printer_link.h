#pragma once

#include "core/util/result.h"
#include "services/printing/raw_print_queue.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

/// A receipt printer the operating system knows (a USB printer, or any queue of the system's printing
/// system): the same ESC/POS bytes as over the LAN, handed to the named queue as a raw job. The printing
/// system's calls block, so they run on a worker thread; every failure comes back as an Indonesian text
/// that names the printer.
class SystemPrinterLink {
public:
    struct Limits {
        /// How long a job may take to come out before it is withdrawn and reported as not printed.
        std::chrono::milliseconds job{20000};
    };
    [[nodiscard]] Limits limits() const { return currentLimits; }
    void setLimits(Limits limits) { currentLimits = limits; }

    /// What the link asks of the system; tests put in their own to play a paused or empty printer.
    struct Backend {
        std::function<RawPrintQueue::Listing()> list = RawPrintQueue::list;
        std::function<RawPrintQueue::Outcome(const std::string &)> check = RawPrintQueue::check;
        std::function<RawPrintQueue::Outcome(const std::string &, const std::string &, const std::string &,
                                             std::chrono::milliseconds)>
            print = RawPrintQueue::print;
    };
    void setBackend(Backend backend) { system = std::move(backend); }

    struct Queue {
        QString name;
        QString description;
        bool isDefault = false;
        bool operator==(const Queue &) const = default;
    };

    /// The system's printers, by name.
    [[nodiscard]] QCoro::Task<Result<QList<Queue>>> queues();
    /// Sends `bytes` to `queue` as one raw job and waits until the system reports it printed.
    [[nodiscard]] QCoro::Task<Status> send(QByteArray bytes, QString queue);
    /// Whether `queue` exists and is ready for a job; prints nothing.
    [[nodiscard]] QCoro::Task<Status> probe(QString queue);

    /// The cashier's sentence for a failure of `queue`.
    [[nodiscard]] static QString message(const RawPrintQueue::Outcome &outcome, const QString &queue);

private:
    Limits currentLimits;
    Backend system;
};
