#pragma once

#include "core/util/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

/// A receipt printer's raw TCP port (9100 by default), the way printing systems speak to it: connect,
/// write every byte, end the sending side and wait until the printer closes, which is the only sign that it
/// took the whole stream. Every failure comes back as an Indonesian text that names the address tried.
///
/// The connections run on a thread of the link's own, with its own event loop: right after a sale the
/// thread that asks is busy building and drawing the receipt screen, and the receipt must not wait for it.
/// The asker's coroutine resumes on its own thread.
class TcpPrinterLink {
public:
    TcpPrinterLink();
    /// Ends every connection still open, so that each waiter hears an outcome, and stops the thread.
    ~TcpPrinterLink();
    TcpPrinterLink(const TcpPrinterLink &) = delete;
    TcpPrinterLink &operator=(const TcpPrinterLink &) = delete;

    /// How long the printer may take: to accept the connection, to take more of the bytes (a printer that
    /// stops reading fails after this long without progress), and to close the connection after the last
    /// byte (a printer that does not is reported as a failure: it may not have taken the receipt).
    struct Limits {
        std::chrono::milliseconds connect{10000};
        std::chrono::milliseconds progress{10000};
        std::chrono::milliseconds close{5000};
    };
    [[nodiscard]] Limits limits() const { return currentLimits; }
    void setLimits(Limits limits) { currentLimits = limits; }

    /// Sends `bytes` to `host`:`port` and waits until the printer has taken them.
    [[nodiscard]] QCoro::Task<Status> send(QByteArray bytes, QString host, int port);
    /// Opens a connection to `host`:`port` and closes it at once.
    [[nodiscard]] QCoro::Task<Status> probe(QString host, int port);

private:
    struct Connection {
        std::shared_ptr<QTcpSocket> socket; // open when there is no error
        std::optional<QString> error;
    };
    class Thread;
    /// Runs `job` on the link's thread (started on first use); its outcome, for the asker's thread.
    [[nodiscard]] QFuture<Status> onOwnThread(std::function<QCoro::Task<Status>()> job);
    // These run on the link's thread.
    [[nodiscard]] QCoro::Task<Connection> open(QString host, int port, Limits limits);
    [[nodiscard]] QCoro::Task<Status> sendHere(QByteArray bytes, QString host, int port, Limits limits);
    [[nodiscard]] QCoro::Task<Status> probeHere(QString host, int port, Limits limits);

    Limits currentLimits;
    std::unique_ptr<Thread> thread;
};
