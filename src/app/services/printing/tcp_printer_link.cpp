#include "services/printing/tcp_printer_link.h"

#include "core/logging.h"

#include <QCoro/QCoroFuture>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPromise>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <coroutine>
#include <functional>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

void deleteLaterSocket(QTcpSocket *socket) {
    if (socket)
        socket->deleteLater();
}

// Ends our direction of the connection (TCP FIN after every byte written) and keeps reading, so the
// printer's own close can be seen. Qt has no half-close of its own.
bool shutdownSending(QAbstractSocket *socket) {
#ifdef Q_OS_WIN
    return ::shutdown(static_cast<SOCKET>(socket->socketDescriptor()), SD_SEND) == 0;
#else
    return ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR) == 0;
#endif
}

// Suspends a coroutine until the socket reports a change of state, an error or written bytes, or until
// the time is up. The coroutine is resumed from the event loop, never from inside the socket's own
// signal, and at most once.
class SocketChange {
public:
    SocketChange(QAbstractSocket *socket, std::chrono::milliseconds limit) : socket(socket), limit(limit) {}
    // Moved into the coroutine machinery before it suspends; never moved once suspended.
    SocketChange(SocketChange &&) noexcept = default;
    SocketChange &operator=(SocketChange &&) = delete;
    ~SocketChange() {
        for (const auto &connection : connections)
            QObject::disconnect(connection);
        if (context)
            context.release()->deleteLater(); // we may be running inside one of its events
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> coroutine) {
        awaiting = coroutine;
        context = std::make_unique<QObject>();
        auto *timer = new QTimer(context.get());
        timer->setSingleShot(true);
        const auto wake = [this] {
            fire();
        };
        connections = {
            QObject::connect(socket, &QAbstractSocket::stateChanged, context.get(), wake),
            QObject::connect(socket, &QAbstractSocket::errorOccurred, context.get(), wake),
            QObject::connect(socket, &QIODevice::bytesWritten, context.get(), wake),
            QObject::connect(timer, &QTimer::timeout, context.get(), wake),
        };
        timer->start(limit);
    }
    void await_resume() const noexcept {}

private:
    void fire() {
        if (fired)
            return;
        fired = true;
        for (const auto &connection : connections)
            QObject::disconnect(connection);
        QMetaObject::invokeMethod(
            context.get(), [coroutine = awaiting] { coroutine.resume(); }, Qt::QueuedConnection);
    }

    QAbstractSocket *socket;
    std::chrono::milliseconds limit;
    std::coroutine_handle<> awaiting;
    std::unique_ptr<QObject> context;
    std::array<QMetaObject::Connection, 4> connections;
    bool fired = false;
};

// Waits until `done` holds. The limit counts from the start, or from the last time `progressed` said
// yes. False when the limit passed first.
QCoro::Task<bool> waitFor(QAbstractSocket *socket, std::function<bool()> done,
                          std::chrono::milliseconds limit, std::function<bool()> progressed = {}) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            co_return false;
        co_await SocketChange(socket,
                              std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
        if (progressed && progressed())
            deadline.setRemainingTime(limit);
    }
    co_return true;
}

// What the cashier reads when the printer cannot be reached: the address tried and what to check.
QString connectionFailure(const QAbstractSocket *socket, const QString &host, int port) {
    switch (socket->error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Printer %1:%2 menolak sambungan. Pastikan printer menyala dan port-nya benar.")
            .arg(host)
            .arg(port);
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Alamat printer \"%1\" tidak ditemukan. Periksa alamat IP printer.").arg(host);
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Printer %1:%2 tidak menjawab.").arg(host).arg(port);
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Printer %1:%2 tidak dapat dijangkau dari komputer ini. Periksa jaringan.")
            .arg(host)
            .arg(port);
    default:
        return QStringLiteral("Sambungan ke printer %1:%2 gagal: %3").arg(host).arg(port).arg(socket->errorString());
    }
}

// A failure while the receipt was being sent: part of it may have been printed.
QString sendFailure(const QAbstractSocket *socket, const QString &host, int port) {
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return QStringLiteral("Printer %1:%2 memutus sambungan sebelum struk terkirim semua. Periksa kertas dan "
                              "printer, lalu cetak ulang.")
            .arg(host)
            .arg(port);
    return QStringLiteral("Pengiriman ke printer %1:%2 gagal: %3").arg(host).arg(port).arg(socket->errorString());
}

} // namespace

/// The link's thread and the object its jobs belong to. Only `thread`, `context` and the start and the end
/// are touched from the asker's thread; the rest lives on the link's thread.
class TcpPrinterLink::Thread {
public:
    Thread() {
        thread.setObjectName(QStringLiteral("printer link"));
        context.moveToThread(&thread);
        thread.start();
    }
    ~Thread() {
        // Jobs posted earlier have all started by the time this runs: each has its socket, and aborting it
        // wakes whatever the job waits for, so it ends and hands back its outcome.
        QMetaObject::invokeMethod(
            &context,
            [this] {
                closing = true;
                for (const QPointer<QTcpSocket> &socket : std::as_const(sockets))
                    if (socket)
                        socket->abort();
                if (running == 0)
                    thread.quit();
            },
            Qt::QueuedConnection);
        thread.wait();
    }

    QThread thread;
    QObject context;
    int running = 0;
    bool closing = false;
    QList<QPointer<QTcpSocket>> sockets; // the open ones, to end them when the link goes
};

TcpPrinterLink::TcpPrinterLink() = default;

TcpPrinterLink::~TcpPrinterLink() = default;

QFuture<Status> TcpPrinterLink::onOwnThread(std::function<QCoro::Task<Status>()> job) {
    if (!thread)
        thread = std::make_unique<Thread>();
    auto promise = std::make_shared<QPromise<Status>>();
    promise->start();
    QFuture<Status> outcome = promise->future();
    Thread *own = thread.get();
    QMetaObject::invokeMethod(
        &own->context,
        [own, promise, job = std::move(job)] {
            ++own->running;
            QCoro::connect(job(), &own->context, [own, promise](const Status &status) {
                promise->addResult(status);
                promise->finish();
                if (--own->running == 0 && own->closing)
                    own->thread.quit();
            });
        },
        Qt::QueuedConnection);
    return outcome;
}

QCoro::Task<TcpPrinterLink::Connection> TcpPrinterLink::open(QString host, int port, Limits limits) {
    if (port < 1 || port > 65535)
        co_return Connection{nullptr, QStringLiteral("Port printer tidak valid: %1").arg(port)};
    std::shared_ptr<QTcpSocket> socket(new QTcpSocket, deleteLaterSocket);
    thread->sockets.removeAll(nullptr);
    thread->sockets.append(socket.get());
    socket->connectToHost(host, static_cast<quint16>(port));
    QTcpSocket *raw = socket.get();
    const bool settled = co_await waitFor(
        raw,
        [raw] {
            return raw->state() == QAbstractSocket::ConnectedState ||
                   raw->state() == QAbstractSocket::UnconnectedState;
        },
        limits.connect);
    if (raw->state() == QAbstractSocket::ConnectedState)
        co_return Connection{socket, std::nullopt};
    if (!settled) {
        raw->abort();
        co_return Connection{nullptr, QStringLiteral("Printer %1:%2 tidak menjawab dalam %3 detik.")
                                          .arg(host)
                                          .arg(port)
                                          .arg(limits.connect.count() / 1000.0)};
    }
    co_return Connection{nullptr, connectionFailure(raw, host, port)};
}

QCoro::Task<Status> TcpPrinterLink::send(QByteArray bytes, QString host, int port) {
    QFuture<Status> sent = onOwnThread([this, bytes, host, port, limits = currentLimits] {
        return sendHere(bytes, host, port, limits);
    });
    co_return co_await sent;
}

QCoro::Task<Status> TcpPrinterLink::probe(QString host, int port) {
    QFuture<Status> probed = onOwnThread([this, host = host.trimmed(), port, limits = currentLimits] {
        return probeHere(host, port, limits);
    });
    co_return co_await probed;
}

QCoro::Task<Status> TcpPrinterLink::sendHere(QByteArray bytes, QString host, int port, Limits limits) {
    const Connection connection = co_await open(host, port, limits);
    if (connection.error)
        co_return ResultError{*connection.error};
    QTcpSocket *socket = connection.socket.get();

    if (socket->write(bytes) != bytes.size()) {
        const QString error = sendFailure(socket, host, port);
        socket->abort();
        co_return ResultError{error};
    }
    socket->flush();
    qint64 lastPending = socket->bytesToWrite();
    const bool drained = co_await waitFor(
        socket,
        [socket] {
            return socket->bytesToWrite() == 0 || socket->state() != QAbstractSocket::ConnectedState;
        },
        limits.progress,
        [socket, &lastPending] {
            const qint64 pending = socket->bytesToWrite();
            const bool moved = pending < lastPending;
            lastPending = pending;
            return moved;
        });
    if (socket->state() != QAbstractSocket::ConnectedState) {
        const QString error = sendFailure(socket, host, port);
        socket->abort();
        co_return ResultError{error};
    }
    if (!drained) {
        socket->abort();
        co_return ResultError{
            QStringLiteral("Printer %1:%2 berhenti menerima data (tidak ada kemajuan selama %3 detik).")
                .arg(host)
                .arg(port)
                .arg(limits.progress.count() / 1000.0)};
    }

    // The bytes may still sit in this computer's buffers. Only the printer closing its side after our end
    // of the data shows that it has taken all of them (the printing-system practice for raw port 9100);
    // a printer that stays silent may have printed nothing, so that is a failure, not a printed receipt.
    if (!shutdownSending(socket)) {
        socket->abort();
        co_return ResultError{QStringLiteral(
            "Sambungan ke printer %1:%2 tidak dapat ditutup dengan benar, jadi struk belum pasti tercetak. "
            "Periksa printer, lalu cetak ulang.").arg(host).arg(port)};
    }
    const bool closed = co_await waitFor(
        socket, [socket] { return socket->state() == QAbstractSocket::UnconnectedState; },
        limits.close);
    // Ended by the link going away, not by the printer: nothing says the receipt was taken.
    if (thread->closing)
        co_return ResultError{sendFailure(socket, host, port)};
    if (!closed) {
        qCWarning(lcPrint) << "printer did not close the connection in time; aborted";
        socket->abort();
        co_return ResultError{
            QStringLiteral("Printer %1:%2 tidak menutup sambungan dalam %3 detik, jadi struk belum pasti "
                           "tercetak. Periksa printer, lalu cetak ulang.")
                .arg(host)
                .arg(port)
                .arg(limits.close.count() / 1000.0)};
    }
    co_return Status{};
}

QCoro::Task<Status> TcpPrinterLink::probeHere(QString host, int port, Limits limits) {
    const Connection connection = co_await open(host, port, limits);
    if (connection.error)
        co_return ResultError{*connection.error};
    QTcpSocket *socket = connection.socket.get();
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        const bool closed = co_await waitFor(
            socket, [socket] { return socket->state() == QAbstractSocket::UnconnectedState; },
            limits.close);
        if (!closed)
            socket->abort();
    }
    co_return Status{};
}
