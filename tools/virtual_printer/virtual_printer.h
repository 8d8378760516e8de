#pragma once

#include "escpos_decoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

/// A receipt printer on a TCP port (a LAN printer, or the device behind a system printer queue): reads each connection to its end, decodes the ESC/POS stream and
/// reports it; with an output directory it keeps each receipt there as .bin (the bytes) and .txt (the
/// decoded text).
class VirtualPrinter : public QObject {
    Q_OBJECT
public:
    struct Receipt {
        int number = 0; // 1 for the first receipt since start
        QString peer;   // "127.0.0.1:53412"
        QDateTime receivedAt;
        /// When its last byte was read, on the system's monotonic clock (std::chrono::steady_clock, which
        /// every process on the machine shares), so another process can time a print end to end.
        qint64 lastByteAtNs = 0;
        QByteArray bytes;
        QString text;    // decoded
        QString binPath; // empty when not kept
        QString txtPath;
    };

    explicit VirtualPrinter(QObject *parent = nullptr);

    /// Starts listening; port 0 picks a free port. False, with errorString(), when it cannot.
    [[nodiscard]] bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 9100);
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] QString errorString() const;
    /// Where receipts are kept; empty (the default) keeps none.
    void setOutputDirectory(const QString &dir) { outputDir = dir; }
    /// The paper it renders on: 58 mm (the default, 384 dots, 32 characters) or 80 mm (576 dots, 48).
    void setPaperWidthMm(int millimetres) { decoder = EscPosDecoder(millimetres == 80 ? 576 : 384); }

    [[nodiscard]] QList<Receipt> receipts() const { return received; }
    /// The text shown for a receipt: a heading line, then the decoded lines.
    [[nodiscard]] static QString describe(const Receipt &receipt);

signals:
    void receiptPrinted(const VirtualPrinter::Receipt &receipt);

private:
    void accept();
    void finish(QTcpSocket *socket);

    QTcpServer server;
    EscPosDecoder decoder;
    QString outputDir;
    QList<Receipt> received;
    struct Incoming {
        QString peer;
        QByteArray bytes;
        qint64 lastByteAtNs = 0;
    };
    QHash<QTcpSocket *, Incoming> incoming;
};
