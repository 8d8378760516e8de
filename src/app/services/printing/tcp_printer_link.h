#pragma once

#include "core/util/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;

/// A receipt printer's raw TCP port (9100 by default), the way printing systems speak to it: connect,
/// write every byte, end the sending side and wait until the printer closes, which is the only sign that it
/// took the whole stream. Every failure comes back as an Indonesian text that names the address tried.
class TcpPrinterLink {
public:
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
    [[nodiscard]] QCoro::Task<Connection> open(QString host, int port);

    Limits currentLimits;
};
