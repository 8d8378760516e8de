// A 30-line receipt from its data to the virtual printer on loopback: building the ESC/POS stream,
// connecting, writing, closing, and the printer reading it to the end and decoding it.
// Goal: at most 50 ms end to end.
#include "support/fake_ports.h"
#include "main/app_services.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "platform/secure_storage.h"
#include "services/preferences.h"
#include "services/printing/escpos_receipt.h"
#include "services/receipt_printer.h"
#include "virtual_printer.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both point at objects on main's stack and are set before the benchmarks run, because a benchmark
// function receives nothing but its state.
VirtualPrinter *printer = nullptr;
ReceiptPrinter *printerService = nullptr;

// Builds the same receipt on each call, so runs can be compared. Quantities cycle from 1 to 12
// while the price climbs by 2750.5: i = 0 gives 1 × 1500, i = 11 gives 12 × 31755.5, and i = 12 is
// back to quantity 1.
ReceiptData thirtyLines() {
    ReceiptData r;
    r.shopName = QStringLiteral("Toko Maju Jaya");
    r.shopAddress = QStringLiteral("Jl. Merdeka No. 17, Bandung");
    r.shopPhone = QStringLiteral("0812-3456-7890");
    r.invoiceNo = QStringLiteral("INV-20250307-0042");
    r.method = QStringLiteral("cash");
    r.customer = QStringLiteral("Budi Santoso");
    double subtotal = 0;
    for (int i = 0; i < 30; ++i) {
        const int quantity = 1 + i % 12;
        const double price = 1500 + 2750.5 * i;
        r.lines.append({QStringLiteral("Produk nomor %1 ukuran besar").arg(i + 1), quantity, price,
                        price * quantity, QStringLiteral("pcs")});
        subtotal += price * quantity;
    }
    r.subtotal = subtotal;
    r.discount = 5000;
    // The 11% is taken after the discount, and the cash is set 12345 above the total so that it
    // agrees with the change.
    r.tax = (subtotal - 5000) * 0.11;
    r.total = subtotal - 5000 + r.tax;
    r.cashReceived = r.total + 12345;
    r.changeGiven = 12345;
    return r;
}

void BM_BuildReceipt30Lines(benchmark::State &state) {
    const ReceiptData receipt = thirtyLines();
    for (auto _ : state) {
        Result<QByteArray> built = EscPosReceipt::receipt(receipt);
        // Marks the bytes as used, so the compiler cannot drop the building as dead work.
        benchmark::DoNotOptimize(built.value().data());
    }
}
BENCHMARK(BM_BuildReceipt30Lines)->Unit(benchmark::kMicrosecond);

void BM_PrintReceipt30LinesToVirtualPrinter(benchmark::State &state) {
    const ReceiptData receipt = thirtyLines();
    for (auto _ : state) {
        // Receipts pile up across iterations, so the count before printing is what shows that a
        // new one arrived.
        const qsizetype before = printer->receipts().size();
        const Status result = QCoro::waitFor(printerService->printReceipt(receipt));
        if (!result.ok()) {
            state.SkipWithError(result.error().toStdString().c_str());
            break;
        }
        // printReceipt may finish before the printer has the whole receipt, so events are
        // processed until the count grows, for five seconds at most.
        QDeadlineTimer limit(5000);
        while (printer->receipts().size() == before && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The loop also ends on the time limit; an unchanged count tells that case apart.
        if (printer->receipts().size() == before) {
            state.SkipWithError("the printer received nothing");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(printer->receipts().last().bytes.size());
}
// Much of an iteration is waiting on the socket, which CPU time would leave out.
BENCHMARK(BM_PrintReceipt30LinesToVirtualPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    // Lets the benchmark run without a display, yet keeps a platform the caller chose. It has to
    // be set before QApplication is constructed, which is when the variable is read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the services that keep their files in it, so it is destroyed, and the
    // directory removed, after them.
    QTemporaryDir dir;
    AppServices::Ports ports;
    ports.preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("prefs.ini")));
    ports.secureStorage = std::make_unique<MemorySecureStorage>();
    ports.connectivity = std::make_unique<FakeConnectivity>();
    ports.directories = std::make_unique<FixedAppDirectories>(dir.path());
    AppServices services(std::move(ports));

    VirtualPrinter virtualPrinter;
    // Port 0 lets the system pick a free port, so the real number can be read only once listening
    // has succeeded.
    if (!virtualPrinter.listen(QHostAddress::LocalHost, 0)) {
        fprintf(stderr, "virtual printer: %s\n", qPrintable(virtualPrinter.errorString()));
        return 1;
    }
    printer = &virtualPrinter;
    printerService = &services.printer();
    printerService->setPrinter(QStringLiteral("127.0.0.1"), virtualPrinter.port());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
