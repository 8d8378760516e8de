/*
 * Gathers the bytes of each TCP connection and turns them into one receipt when the peer
 * disconnects. `incoming` holds the unfinished connections by socket: accept() adds an entry,
 * readyRead fills it and finish() takes it out. finish() then decodes the bytes, writes the files
 * if a directory is set, and stores the receipt before announcing it.
 */
#include "virtual_printer.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <chrono>

namespace {
qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

VirtualPrinter::VirtualPrinter(QObject *parent) : QObject(parent) {
    connect(&server, &QTcpServer::newConnection, this, &VirtualPrinter::accept);
}

bool VirtualPrinter::listen(const QHostAddress &address, quint16 port) {
    return server.listen(address, port);
}

quint16 VirtualPrinter::port() const {
    return server.serverPort();
}

QString VirtualPrinter::errorString() const {
    return server.errorString();
}

void VirtualPrinter::accept() {
    // One newConnection signal can stand for several waiting connections, so the queue is emptied
    // until it returns null.
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        socket->setParent(this);
        // Entered before the signals are connected, since operator[] in the readyRead handler
        // would otherwise create an entry without a peer.
        incoming.insert(
            socket,
            {QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()), {}});
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket] {
                    Incoming &connection = incoming[socket];
                    const QByteArray more = socket->readAll();
                    if (!more.isEmpty()) {
                        connection.bytes.append(more);
                        connection.lastByteAtNs = monotonicNs();
                    }
                });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { finish(socket); });
    }
}

void VirtualPrinter::finish(QTcpSocket *socket) {
    Incoming connection = incoming.take(socket);
    // Picks up bytes still buffered at the disconnect, so the end of a receipt is not lost.
    const QByteArray rest = socket->readAll();
    if (!rest.isEmpty()) {
        connection.bytes.append(rest);
        connection.lastByteAtNs = monotonicNs();
    }
    // Deletion waits for the event loop because this runs inside the socket's own disconnected
    // signal.
    socket->deleteLater();
    const QByteArray bytes = connection.bytes;
    if (bytes.isEmpty())
        return; // a connection test, not a receipt

    Receipt receipt;
    // Counts stored receipts only, so an empty connection uses up no number.
    receipt.number = static_cast<int>(received.size()) + 1;
    receipt.peer = connection.peer;
    receipt.receivedAt = QDateTime::currentDateTime();
    receipt.bytes = bytes;
    receipt.lastByteAtNs = connection.lastByteAtNs;
    receipt.text = decoder.decode(bytes);
    // mkpath also succeeds when the directory exists. If it fails, the paths stay empty and the
    // receipt is still reported.
    if (!outputDir.isEmpty() && QDir().mkpath(outputDir)) {
        // Numbers start again at 1 with each run, so the time keeps names apart; number 7 is
        // written as 007.
        const QString base = QDir(outputDir).filePath(
            QStringLiteral("receipt-%1-%2")
                .arg(receipt.receivedAt.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                .arg(receipt.number, 3, 10, QLatin1Char('0')));
        QFile bin(base + QStringLiteral(".bin"));
        if (bin.open(QIODevice::WriteOnly) && bin.write(bytes) == bytes.size())
            receipt.binPath = bin.fileName();
        QFile txt(base + QStringLiteral(".txt"));
        if (txt.open(QIODevice::WriteOnly | QIODevice::Text) && txt.write(receipt.text.toUtf8()) >= 0)
            receipt.txtPath = txt.fileName();
    }
    received.append(receipt);
    emit receiptPrinted(receipt);
}

QString VirtualPrinter::describe(const Receipt &receipt) {
    // The receipt text goes in last: a "%1" printed on the receipt would otherwise be replaced by
    // a later arg().
    return QStringLiteral("=== receipt %1 from %2 at %3, %4 bytes ===\n%5")
        .arg(receipt.number)
        .arg(receipt.peer, receipt.receivedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(receipt.bytes.size())
        .arg(receipt.text);
}
