/*
 * Builds receipts and a test page as ESC/POS bytes and delivers them to a network printer over
 * TCP. ReceiptStream gathers the bytes and the first character that cannot be printed, and a page
 * with such an error is dropped before a connection is made. open() connects; send() writes, waits
 * for the buffer to empty, ends its own direction and reports success only after the connection
 * has closed. Every wait goes through waitFor, which sleeps on SocketChange until the socket or a
 * timer wakes it, within the limits in currentLimits.
 */
#include "services/windows_printer_service.h"

#include "core/logging.h"
#include "core/util/date_format.h"
#include "core/util/rupiah.h"
#include "services/preferences.h"
#include "services/preference_keys.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <coroutine>
#include <functional>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

constexpr char ESC = 27;
constexpr char FS = 28;
constexpr char LF = 10;

// 58 mm paper: 384 printable dots, 12-dot characters, two columns of six twelfths with 5 dots between.
constexpr int charWidth = 12;
// The narrower column has 186 dots, and 186 / 12 = 15.5, so 15 whole characters (180 dots) fit.
constexpr int columnChars = 15;
// First and last dots of the left and right column: 0 to 186 and 191 to 378. These must change
// together with columnChars if the paper or the character width changes.
constexpr int columnStart[2] = {0, 191};
constexpr int columnEnd[2] = {186, 378};

// 32 dashes of 12 dots fill the 384 dots of a line exactly.
const QByteArray dashRule(32, '-');

// The numbers are part of the printer protocol: applyStyle adds them to '0' to form the argument
// of ESC a, so they must not be reordered.
enum class Align { Left = 0, Center = 1, Right = 2 };

struct Style {
    Align align = Align::Left;
    bool bold = false;
};

struct Column {
    QByteArray text;
    Style style;
};

// Replaces the typographic characters a shop name or product name often carries with their plain forms,
// then encodes as Latin-1. Fails on the first character Latin-1 cannot hold. Control characters print as
// spaces: sent as they are they would be printer commands (a name holding ESC p opens the cash drawer,
// GS V cuts the paper, a line feed breaks a row's columns apart).
std::optional<QByteArray> encodeLatin1(const QString &text, QString *error) {
    QString plain = text;
    // U+00B4, U+00BB and U+00A0 already fit in Latin-1; U+2019 and U+2022 do not, and without
    // their replacement a single curly apostrophe would make the whole text fail.
    plain.replace(QChar(0x2019), QLatin1Char('\''))
        .replace(QChar(0x00B4), QLatin1Char('\''))
        .replace(QChar(0x00BB), QLatin1Char('"'))
        .replace(QChar(0x00A0), QLatin1Char(' '))
        .replace(QChar(0x2022), QLatin1Char('.'));
    QByteArray bytes;
    bytes.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c.unicode() > 0xFF) {
            char32_t code = c.unicode();
            QString shown(c);
            // A character above U+FFFF takes two QChars. They are joined so that the message shows
            // one character and its real code: D83D DE00 is reported as U+1F600. A lone half is
            // reported under its own code.
            if (c.isHighSurrogate() && i + 1 < plain.size() && plain.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, plain.at(i + 1));
                shown.append(plain.at(i + 1));
            }
            *error = QStringLiteral("Karakter \"%1\" (U+%2) tidak dapat dicetak pada printer struk.")
                         .arg(shown)
                         .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return std::nullopt;
        }
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        // Each QChar gives exactly one byte, so the size of the result is also the number of
        // characters printed. columnsRow relies on this for its widths and its cuts.
        bytes.append(control ? ' ' : static_cast<char>(c.unicode()));
    }
    return bytes;
}

// Capital letters for the heading and the payment method. A Latin-1 letter whose capital lies outside
// Latin-1 (ÿ becomes U+0178, µ becomes U+039C) keeps its own form, so a name the printer can print still
// prints.
QString printableUpper(const QString &text) {
    const auto latin1 = [](const QString &part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one unit, since half a pair has no capital. The step at the
        // end of the loop must skip the same number of QChars.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString original = text.mid(i, pair ? 2 : 1);
        // The capital can be longer than the original: ß becomes SS. That is why the test below
        // looks at a whole string.
        const QString upper = original.toUpper();
        // The capital is also taken when the original itself is outside Latin-1, as nothing is
        // lost by it: ı becomes a printable I, while ł becomes Ł and is still refused later by
        // encodeLatin1.
        out += latin1(upper) || !latin1(original) ? upper : original;
        i += pair ? 2 : 1;
    }
    return out;
}

// Writes the receipt's ESC/POS stream. Alignment and emphasis are sent only when they change; the
// printer starts out left-aligned and not bold.
class ReceiptStream {
public:
    QByteArray out;
    // The first encoding failure. Once it is set, `out` is incomplete, so the builders must check
    // it before they hand out the bytes.
    std::optional<QString> error;

    QByteArray encode(const QString &text) {
        // The first error is kept and later texts become empty. Callers can therefore write a
        // whole page without checking each line, and the cashier reads about the first bad
        // character.
        if (error)
            return {};
        QString message;
        auto bytes = encodeLatin1(text, &message);
        if (!bytes) {
            error = message;
            return {};
        }
        return *bytes;
    }

    void text(const QString &content, Style style) {
        const QByteArray bytes = encode(content);
        // Every line starts with an explicit position, then the style, then the text, the same
        // order columnsRow uses for each column.
        position(0);
        applyStyle(style);
        out.append(bytes);
        out.append(LF);
    }

    void row(const QString &left, Style leftStyle, const QString &right, Style rightStyle) {
        // Braces evaluate from left to right, so when both texts are unprintable the error names
        // the character of the left one.
        std::array<Column, 2> both{Column{encode(left), leftStyle}, Column{encode(right), rightStyle}};
        columnsRow(both);
    }

    void feed(int lines) {
        out.append(ESC);
        out.append('d');
        // The count travels as a single byte, so it must stay within 0 to 255.
        out.append(static_cast<char>(lines));
    }

    // ESC p, pin 0 (connector pin 2), 50 ms on, 500 ms off: every receipt, and the test page, opens the
    // cash drawer.
    void drawerPulse() {
        // ESC p counts in steps of 2 ms: 25 gives the 50 ms and 250 the 500 ms. The list is of int
        // because 250 does not fit a signed char.
        for (int b : {27, 112, 0, 25, 250})
            out.append(static_cast<char>(b));
    }

private:
    void position(int dot) {
        out.append(ESC);
        out.append('$');
        // ESC $ takes the distance from the left edge with the low byte first: dot 378 is 0x017A
        // and goes out as 7A 01. One byte alone would not reach past dot 255.
        out.append(static_cast<char>(dot & 0xFF));
        out.append(static_cast<char>((dot >> 8) & 0xFF));
    }

    void applyStyle(Style style) {
        // lastAlign and lastBold mirror what the printer was last told. Alignment or emphasis sent
        // around this method would leave them wrong, and a needed command would then be skipped.
        if (style.align != lastAlign) {
            out.append(ESC);
            out.append('a');
            out.append(static_cast<char>('0' + static_cast<int>(style.align)));
            lastAlign = style.align;
        }
        if (style.bold != lastBold) {
            out.append(ESC);
            out.append('E');
            out.append(static_cast<char>(style.bold ? 1 : 0));
            lastBold = style.bold;
        }
        // Cancels the printer's Kanji mode, in which bytes above 0x7F would be read in pairs
        // instead of as Latin-1 letters. Unlike the two settings above it is not tracked, so it
        // goes out on every call.
        out.append(FS);
        out.append('.');
    }

    // A column longer than its 15 characters prints what fits; the rest goes to a following row in which
    // the other column is empty.
    void columnsRow(std::array<Column, 2> columns) {
        // Collects what does not fit, with the styles kept, for the row below. A left text of 20
        // characters prints 15 here and 5 in the next row, where the right column is empty. Each
        // pass takes up to 15 characters from both columns, so the recursion ends.
        std::array<Column, 2> next;
        bool overflow = false;
        for (int i = 0; i < 2; ++i) {
            Column &column = columns[i];
            next[i].style = column.style;
            if (column.text.size() > columnChars) {
                next[i].text = column.text.mid(columnChars);
                column.text.truncate(columnChars);
                overflow = true;
            }
            // The width is worked out after the cut, so it is at most 180 dots. A right-aligned
            // text of 9 characters is 108 dots wide and starts in the right column at 378 - 108 =
            // 270.
            const double width = static_cast<double>(charWidth * column.text.size());
            double from = columnStart[i];
            if (column.style.align == Align::Right)
                from = columnEnd[i] - width;
            else if (column.style.align == Align::Center)
                from = columnStart[i] + (columnEnd[i] - columnStart[i]) / 2.0 - width / 2;
            position(static_cast<int>(std::lround(std::max(from, 0.0))));
            applyStyle(column.style);
            out.append(column.text);
        }
        out.append(LF);
        if (overflow)
            columnsRow(next);
    }

    Align lastAlign = Align::Left;
    bool lastBold = false;
};

QString amount(double value) {
    return QStringLiteral("Rp ") + Rupiah::groupDigits(value);
}

void deleteLaterSocket(QTcpSocket *socket) {
    // Deletion is left to the event loop, so dropping the last reference does not destroy the
    // socket under code of its own that is still on the stack.
    if (socket)
        socket->deleteLater();
}

// Ends our direction of the connection (TCP FIN after every byte written) and keeps reading, so the
// printer's own close can be seen. Qt has no half-close of its own.
bool shutdownSending(QAbstractSocket *socket) {
#ifdef Q_OS_WIN
    // This goes past Qt to the system socket, so Qt's own write buffer must be empty first: bytes
    // still in it could no longer be sent. send() calls it only after bytesToWrite() has reached
    // 0. Qt is not told, and the socket's state changes only when the connection itself ends.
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
        // Receives the four connections, owns the timer and carries the queued resume, so one
        // object holds everything that belongs to this wait.
        context = std::make_unique<QObject>();
        auto *timer = new QTimer(context.get());
        timer->setSingleShot(true);
        const auto wake = [this] {
            fire();
        };
        // A wake only says that something happened, not what. The caller has to look at the socket
        // again, as waitFor does in its loop.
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
        // One event can raise several signals, such as an error together with a change of state.
        // Only the first may resume the coroutine, since resuming it twice for one suspension is
        // undefined.
        if (fired)
            return;
        fired = true;
        for (const auto &connection : connections)
            QObject::disconnect(connection);
        // The lambda has its own copy of the handle, because the resumed coroutine destroys this
        // object while resume() is still running.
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
    // The condition is tested before the clock: one that already holds returns without suspending,
    // and one that comes true just as the time ends still counts as success.
    while (!done()) {
        if (deadline.hasExpired())
            co_return false;
        // Only the time still left is waited for, so wakes that change nothing do not lengthen the
        // limit. The remaining time may reach 0 after the test above, hence the minimum of 1 ms.
        co_await SocketChange(socket,
                              std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
        // Progress grants the full limit again: with a limit of 5 s, progress after 4 s moves the
        // end to 9 s.
        if (progressed && progressed())
            deadline.setRemainingTime(limit);
    }
    co_return true;
}

// What the cashier reads when the printer cannot be reached: the address tried and what to check.
QString connectionFailure(const QAbstractSocket *socket, const QString &host, int port) {
    // Reads the error the socket holds at this moment, so it is meant for an attempt that has
    // already failed, not for one that ran out of time; open() words that case itself.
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

WindowsPrinterService::WindowsPrinterService(Preferences &prefs, QObject *parent) : QObject(parent), prefs(prefs) {}

std::optional<QString> WindowsPrinterService::getHost() {
    return prefs.getString(QString::fromLatin1(PrefKeys::printerHost));
}

int WindowsPrinterService::getPort() {
    return prefs.getInt(QString::fromLatin1(PrefKeys::printerPort)).value_or(9100);
}

void WindowsPrinterService::setPrinter(const QString &host, int port) {
    // The host is trimmed here, but the port is stored as given; open() checks its range when it
    // is used.
    prefs.setString(QString::fromLatin1(PrefKeys::printerHost), host.trimmed());
    prefs.setInt(QString::fromLatin1(PrefKeys::printerPort), port);
}

void WindowsPrinterService::setSetupSkipped(bool skipped) {
    prefs.setBool(QString::fromLatin1(PrefKeys::printerSetupSkipped), skipped);
}

bool WindowsPrinterService::isSetupSkipped() {
    return prefs.getBool(QString::fromLatin1(PrefKeys::printerSetupSkipped)).value_or(false);
}

QString WindowsPrinterService::formatNumber(const QVariant &value) {
    // A value that cannot be read as a number is formatted as 0, so one odd field does not stop
    // the receipt.
    return Rupiah::groupDigits(Rupiah::readNumber(value).value_or(0));
}

Result<QByteArray> WindowsPrinterService::buildReceipt(const ReceiptData &receipt, const QDateTime &printedAt) {
    const Style left;
    const Style centre{Align::Center, false};
    const Style right{Align::Right, false};
    const Style leftBold{Align::Left, true};
    const Style rightBold{Align::Right, true};

    // No line below checks for errors; the stream remembers the first one and the test at the end
    // turns it into the result.
    ReceiptStream s;
    s.text(printableUpper(receipt.shopName), {Align::Center, true});
    if (!receipt.shopAddress.isEmpty())
        s.text(receipt.shopAddress, centre);
    if (!receipt.shopPhone.isEmpty())
        s.text(QStringLiteral("Telp: ") + receipt.shopPhone, centre);
    s.feed(1);
    s.text(QString::fromLatin1(dashRule), left);
    // The labels are padded to 13 characters so that the colons line up, which leaves 19 of the 32
    // on a line for the value.
    s.text(QStringLiteral("No Invoice : ") + receipt.invoiceNo, left);
    s.text(QStringLiteral("Metode     : ") + printableUpper(receipt.method), left);
    if (receipt.customer && !receipt.customer->isEmpty())
        s.text(QStringLiteral("Pelanggan  : ") + *receipt.customer, left);
    s.text(QStringLiteral("Tanggal    : ") + DateFormat::yearMonthDayTime(printedAt), left);
    s.text(QString::fromLatin1(dashRule), left);
    for (const ReceiptLine &line : receipt.lines) {
        s.text(line.name, left);
        // Spaces, "x" and "Rp" take 8 of the 15 characters in the left column, leaving 7 for
        // quantity and price together. A longer text runs on into a second row.
        s.row(QStringLiteral("  %1 x Rp %2").arg(line.quantity).arg(formatNumber(line.price)), left,
              QStringLiteral("Rp ") + formatNumber(line.totalPrice), right);
    }
    s.text(QString::fromLatin1(dashRule), left);
    s.row(QStringLiteral("Subtotal"), left, amount(receipt.subtotal), right);
    // A discount or tax of 0 gets no row. The sign is plain text before the amount, and with "Rp "
    // it uses 5 of the column's 15 characters.
    if (receipt.discount > 0)
        s.row(QStringLiteral("Diskon"), left, QStringLiteral("- ") + amount(receipt.discount), right);
    if (receipt.tax > 0)
        s.row(QStringLiteral("Pajak"), left, QStringLiteral("+ ") + amount(receipt.tax), right);
    s.text(QString::fromLatin1(dashRule), left);
    s.row(QStringLiteral("TOTAL"), leftBold, amount(receipt.total), rightBold);
    // Cash received decides about both rows: without it neither is printed, and with it a missing
    // change prints as 0.
    if (receipt.cashReceived) {
        s.row(QStringLiteral("Uang Diterima"), left, amount(*receipt.cashReceived), right);
        s.row(QStringLiteral("Kembalian"), left, amount(receipt.changeGiven.value_or(0)), rightBold);
    }
    s.feed(2);
    s.text(QStringLiteral("Terima Kasih"), centre);
    s.feed(3);
    s.drawerPulse();

    if (s.error)
        return ResultError{*s.error};
    return s.out;
}

QCoro::Task<WindowsPrinterService::Connection> WindowsPrinterService::open(QString host, int port) {
    // Checked before the cast to quint16 below, which would wrap: 74636 would silently become
    // 9100.
    if (port < 1 || port > 65535)
        co_return Connection{nullptr, QStringLiteral("Port printer tidak valid: %1").arg(port)};
    std::shared_ptr<QTcpSocket> socket(new QTcpSocket, deleteLaterSocket);
    socket->connectToHost(host, static_cast<quint16>(port));
    QTcpSocket *raw = socket.get();
    // The wait ends on either outcome: Connected is success, Unconnected an attempt that has
    // failed. Name lookup and connecting lie between them and keep it waiting.
    const bool settled = co_await waitFor(
        raw,
        [raw] {
            return raw->state() == QAbstractSocket::ConnectedState ||
                   raw->state() == QAbstractSocket::UnconnectedState;
        },
        currentLimits.connect);
    if (raw->state() == QAbstractSocket::ConnectedState)
        co_return Connection{socket, std::nullopt};
    // The time ran out in the middle of an attempt, so it is aborted here. An attempt that settled
    // without a connection has left its reason in the socket's error.
    if (!settled) {
        raw->abort();
        co_return Connection{nullptr, QStringLiteral("Printer %1:%2 tidak menjawab dalam %3 detik.")
                                          .arg(host)
                                          .arg(port)
                                          .arg(currentLimits.connect.count() / 1000.0)};
    }
    co_return Connection{nullptr, connectionFailure(raw, host, port)};
}

QCoro::Task<Status> WindowsPrinterService::send(QByteArray bytes, std::optional<Address> to) {
    // Without an address the stored printer is used, read anew for each job. An absent and an
    // empty host both end here, before a connection is tried.
    if (!to) {
        const auto host = getHost();
        if (!host || host->isEmpty())
            co_return ResultError{QStringLiteral("Exception: ") + missingHostMessage};
        to = Address{*host, getPort()};
    }
    const QString host = to->host;
    const int port = to->port;
    const Connection connection = co_await open(host, port);
    if (connection.error)
        co_return ResultError{*connection.error};
    // The raw pointer stays valid because `connection` shares ownership of the socket until this
    // coroutine ends.
    QTcpSocket *socket = connection.socket.get();

    // write() only hands the bytes to Qt's buffer, so a full count says nothing yet about the
    // printer. The error text is composed before abort(), while the socket still describes the
    // failure.
    if (socket->write(bytes) != bytes.size()) {
        const QString error = sendFailure(socket, host, port);
        socket->abort();
        co_return ResultError{error};
    }
    socket->flush();
    // Taken after the flush, so that only bytes leaving from now on count as progress.
    qint64 lastPending = socket->bytesToWrite();
    // The limit applies to standing still, not to the whole transfer: a fall from 4000 waiting
    // bytes to 1500 starts it again, so a slow printer may take as long as it keeps accepting
    // data.
    const bool drained = co_await waitFor(
        socket,
        [socket] {
            return socket->bytesToWrite() == 0 || socket->state() != QAbstractSocket::ConnectedState;
        },
        currentLimits.progress,
        [socket, &lastPending] {
            const qint64 pending = socket->bytesToWrite();
            const bool moved = pending < lastPending;
            lastPending = pending;
            return moved;
        });
    // Tested before `drained`, because a lost connection also ends the wait above with true.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        const QString error = sendFailure(socket, host, port);
        socket->abort();
        co_return ResultError{error};
    }
    // Still connected, but no byte left the buffer for the whole limit.
    if (!drained) {
        socket->abort();
        co_return ResultError{
            QStringLiteral("Printer %1:%2 berhenti menerima data (tidak ada kemajuan selama %3 detik).")
                .arg(host)
                .arg(port)
                .arg(currentLimits.progress.count() / 1000.0)};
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
    // No progress test is given, so this limit is fixed from the moment our direction was ended.
    const bool closed = co_await waitFor(
        socket, [socket] { return socket->state() == QAbstractSocket::UnconnectedState; },
        currentLimits.close);
    // All bytes were handed over, yet the job is reported as failed, and the message asks the
    // cashier to look at the printer before printing again.
    if (!closed) {
        qCWarning(lcPrint) << "printer did not close the connection in time; aborted";
        socket->abort();
        co_return ResultError{
            QStringLiteral("Printer %1:%2 tidak menutup sambungan dalam %3 detik, jadi struk belum pasti "
                           "tercetak. Periksa printer, lalu cetak ulang.")
                .arg(host)
                .arg(port)
                .arg(currentLimits.close.count() / 1000.0)};
    }
    co_return Status{};
}

QCoro::Task<Status> WindowsPrinterService::testConnectionTo(QString host, int port) {
    const Connection connection = co_await open(host.trimmed(), port);
    if (connection.error)
        co_return ResultError{*connection.error};
    QTcpSocket *socket = connection.socket.get();
    // Nothing was written, so no paper moves. The answer is already settled by the connection: a
    // slow close is waited for and then aborted, but does not turn the test into a failure.
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        const bool closed = co_await waitFor(
            socket, [socket] { return socket->state() == QAbstractSocket::UnconnectedState; },
            currentLimits.close);
        if (!closed)
            socket->abort();
    }
    co_return Status{};
}

QCoro::Task<Status> WindowsPrinterService::printReceipt(const ReceiptData &receipt) {
    // The receipt is read only before the first co_await. Keep it so: it is a reference, and the
    // caller's object may be gone once this coroutine has been suspended.
    const Result<QByteArray> built = buildReceipt(receipt, QDateTime::currentDateTime());
    if (!built.ok())
        co_return built.failure();
    // Left empty, which makes send() look up the stored printer.
    const std::optional<Address> storedPrinter;
    co_return co_await send(built.value(), storedPrinter);
}

Result<QByteArray> WindowsPrinterService::buildTestPage(const QString &host, int port, const QDateTime &printedAt) {
    const Style left;
    const Style centre{Align::Center, false};
    const Style centreBold{Align::Center, true};
    ReceiptStream s;
    s.text(QStringLiteral("SELVARO KASIR"), centreBold);
    s.text(QStringLiteral("Halaman Tes Printer"), centre);
    s.feed(1);
    s.text(QString::fromLatin1(dashRule), left);
    // The typed host is encoded like any other text, so a character outside Latin-1 fails the page
    // before a connection is tried.
    s.text(QStringLiteral("Printer    : %1:%2").arg(host.trimmed()).arg(port), left);
    s.text(QStringLiteral("Tanggal    : ") + DateFormat::yearMonthDayTime(printedAt), left);
    s.text(QString::fromLatin1(dashRule), left);
    s.text(QStringLiteral("Printer siap mencetak struk."), left);
    // One sentence in two lines: its 48 characters would not fit the 32 of a line.
    s.text(QStringLiteral("Laci kas ikut terbuka bila"), left);
    s.text(QStringLiteral("terpasang ke printer."), left);
    s.feed(3);
    s.drawerPulse();
    if (s.error)
        return ResultError{*s.error};
    return s.out;
}

QCoro::Task<Status> WindowsPrinterService::printTestPage(QString host, int port) {
    const QString trimmed = host.trimmed();
    const Result<QByteArray> built = buildTestPage(trimmed, port, QDateTime::currentDateTime());
    if (!built.ok())
        co_return built.failure();
    // The page goes to the address just typed, not to the stored one, and nothing is stored, so a
    // printer can be tried before it is chosen.
    const std::optional<Address> typed = Address{trimmed, port};
    co_return co_await send(built.value(), typed);
}
