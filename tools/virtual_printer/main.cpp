// kasir_virtual_printer: a stand-in for the shop's LAN receipt printer. Listens for ESC/POS receipts on a
// TCP port, prints each one as readable text and keeps it as .bin and .txt files.

#include "virtual_printer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

// Returns 2 when an option has an unusable value and 1 when the port cannot be opened; otherwise
// the event loop's own exit code.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kasir_virtual_printer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Virtual LAN receipt printer: shows every ESC/POS receipt it receives as text."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 9100)."),
                                        QStringLiteral("port"), QStringLiteral("9100"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Directory for the .bin and .txt of each receipt."),
                                       QStringLiteral("dir"),
                                       QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                           .filePath(QStringLiteral("kasir_virtual_printer")));
    const QCommandLineOption paperOption(QStringLiteral("paper"),
                                         QStringLiteral("Paper width in mm: 58 (default) or 80."),
                                         QStringLiteral("mm"), QStringLiteral("58"));
    const QCommandLineOption stampOption(
        QStringLiteral("stamp"),
        QStringLiteral("After each receipt, print when its last byte arrived on the monotonic clock (for timing)."));
    parser.addOptions({portOption, hostOption, outOption, paperOption, stampOption});
    // Ends the program itself on --help or an unknown option, so everything below runs with
    // options that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The upper limit matters because the port is cast to quint16 below: 65536 would wrap to 0 and
    // quietly listen on a free port. Text that is no number, or a negative one, leaves portOk
    // false. 0 itself is let through.
    if (!portOk || port > 65535) {
        err << "invalid port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    // Takes a numeric IPv4 or IPv6 address; a host name such as "localhost" is not looked up and
    // leaves the address null.
    const QHostAddress address(parser.value(hostOption));
    if (address.isNull()) {
        err << "invalid address: " << parser.value(hostOption) << Qt::endl;
        return 2;
    }

    const QString paper = parser.value(paperOption);
    // Compared as text so that the toInt() below cannot fail. setPaperWidthMm treats every value
    // but 80 as 58 mm, so a typing error has to be stopped here.
    if (paper != QLatin1String("58") && paper != QLatin1String("80")) {
        err << "invalid paper width: " << paper << " (58 or 80)" << Qt::endl;
        return 2;
    }

    VirtualPrinter printer;
    printer.setPaperWidthMm(paper.toInt());
    printer.setOutputDirectory(QDir(parser.value(outOption)).absolutePath());
    if (!printer.listen(address, static_cast<quint16>(port))) {
        err << "cannot listen on " << address.toString() << ":" << port << ": " << printer.errorString()
            << Qt::endl;
        return 1;
    }
    const bool stamp = parser.isSet(stampOption);
    // Runs inside the printer's emit, after the files of the receipt are written. `out` is
    // captured by reference, which holds because it is declared before `printer` and so outlives
    // it.
    QObject::connect(&printer, &VirtualPrinter::receiptPrinted,
                     [&out, stamp](const VirtualPrinter::Receipt &receipt) {
                         out << VirtualPrinter::describe(receipt);
                         // The path is empty when the text was not written, and then the note is
                         // left out.
                         if (!receipt.txtPath.isEmpty())
                             out << "(kept as " << receipt.binPath << " and " << receipt.txtPath << ")\n";
                         if (stamp)
                             out << "receipt " << receipt.number << " last byte at " << receipt.lastByteAtNs
                                 << " ns\n";
                         // Adds an empty line and flushes, so a program reading this output
                         // through a pipe gets each receipt at once.
                         out << Qt::endl;
                     });
    // Shows printer.port() rather than the option's value: with --port 0 only the server knows
    // which port it was given.
    out << "virtual printer listening on " << address.toString() << ":" << printer.port() << ", " << paper
        << " mm paper, receipts kept in " << QDir(parser.value(outOption)).absolutePath() << Qt::endl;
    return app.exec();
}
