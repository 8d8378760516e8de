// The system printer's way as the cashier meets it, with the printing system played by the test: which
// bytes go to which printer, and the sentence each of the system's answers becomes.
#include "services/printing/escpos_receipt.h"
#include "services/receipt_printer.h"

#include "support/receipt_fixtures.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

using RawPrintQueue::Fault;

// The callbacks made here capture this object, so they may run only while it lives at the same
// address. A default answer counts as success: the first test prints without setting one and
// expects ok, while the refusal test puts a fault in before each print.
struct PlayedSystem {
    RawPrintQueue::Outcome answer;
    std::vector<std::string> printedTo;
    std::string bytes;
    std::vector<std::string> checked;

    SystemPrinterLink::Backend backend() {
        SystemPrinterLink::Backend b;
        b.list = [] {
            return RawPrintQueue::Listing{{{"POS-58", "Printer Thermal", false}, {"PDF", "", true}}, {}};
        };
        b.check = [this](const std::string &queue) {
            checked.push_back(queue);
            return answer;
        };
        // Records the call before answering, so even a refused print leaves its queue name behind.
        // The names pile up in printedTo, but bytes keeps only the latest job.
        b.print = [this](const std::string &queue, const std::string &, const std::string &data,
                         std::chrono::milliseconds) {
            printedTo.push_back(queue);
            bytes = data;
            return answer;
        };
        return b;
    }
};

class SystemPrinter : public ::testing::Test {
protected:
    void SetUp() override { service().systemLink().setBackend(system.backend()); }
    ReceiptPrinter &service() { return env.services->printer(); }

    TestEnv env;
    PlayedSystem system;
};

TEST_F(SystemPrinter, TheStoredQueueGetsTheReceiptOfTheStoredPaperWidth) {
    service().setSystemPrinter(QStringLiteral("POS-58"));
    // Only the width changes between the passes, which shows that it is taken at printing time and
    // that changing it keeps the stored queue.
    for (const PaperWidth paper : {PaperWidth::Mm58, PaperWidth::Mm80}) {
        service().setPaperWidth(paper);
        // The service reads the clock itself, so the test brackets the call: a print begun at
        // 10:59 and ended at 11:00 has to equal the receipt built for one of the two times.
        const QDateTime before = QDateTime::currentDateTime();
        const Status result = QCoro::waitFor(service().printReceipt(fullReceipt()));
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_EQ(system.printedTo.back(), "POS-58");
        // The receipt of the moment of printing (the minute may have turned meanwhile).
        const QByteArray sent = QByteArray::fromStdString(system.bytes);
        EXPECT_TRUE(sent == EscPosReceipt::receipt(fullReceipt(), before, paper).value() ||
                    sent == EscPosReceipt::receipt(fullReceipt(), after, paper).value())
            << static_cast<int>(paper);
    }
}

TEST_F(SystemPrinter, WithoutANamedQueueNothingIsSentAndTheSetupIsAskedFor) {
    // Chooses the system way by its raw key, because setSystemPrinter takes a queue name and this
    // case needs the way chosen with no queue stored.
    env.prefs().setString(QStringLiteral("printer_connection"), QStringLiteral("system"));
    const Status result = QCoro::waitFor(service().printReceipt(fullReceipt()));
    EXPECT_EQ(result.error(), QStringLiteral("Exception: Printer sistem belum diatur (Settings \u2192 Printer)."));
    EXPECT_TRUE(system.printedTo.empty());
}

TEST_F(SystemPrinter, EveryRefusalOfTheSystemIsWordedForTheCashier) {
    // Pairs the system's answer with the sentence expected for it. The Failed sentence passes the
    // detail text on, ending in "Bad file descriptor", while a detail such as "media-empty-error"
    // is dropped in favour of fixed words.
    const std::pair<RawPrintQueue::Outcome, QString> cases[] = {
        {{Fault::NoService, "CUPS localhost: Connection refused"},
         QStringLiteral("Layanan cetak sistem tidak dapat dihubungi. Pastikan layanan printer di komputer ini berjalan.")},
        {{Fault::NotFound, "POS-58"},
         QStringLiteral("Printer \"POS-58\" tidak ditemukan di sistem. Periksa kabel USB atau pilih ulang printer.")},
        {{Fault::Paused, "paused"},
         QStringLiteral("Printer \"POS-58\" sedang dijeda. Lanjutkan printer di pengaturan printer sistem.")},
        {{Fault::NotAccepting, ""},
         QStringLiteral("Printer \"POS-58\" sedang menolak pekerjaan cetak. Aktifkan kembali di pengaturan printer "
                        "sistem.")},
        {{Fault::PaperOut, "media-empty-error"}, QStringLiteral("Kertas printer \"POS-58\" habis. Isi kertas lalu coba lagi.")},
        {{Fault::Offline, "offline-report"},
         QStringLiteral("Printer \"POS-58\" tidak terhubung. Pastikan printer menyala dan kabelnya terpasang.")},
        {{Fault::NotPrinted, "job 3 still waiting"},
         QStringLiteral("Printer \"POS-58\" tidak mencetak struk, jadi struk dibatalkan dari antrean. Periksa printer "
                        "lalu coba lagi.")},
        {{Fault::Failed, "Bad file descriptor"},
         QStringLiteral("Pengiriman ke printer \"POS-58\" gagal: Bad file descriptor")},
    };
    service().setSystemPrinter(QStringLiteral("POS-58"));
    // The stored queue has to survive each refusal, as later rows print without setting it again.
    // The receipt and the test print, which gets its queue as an argument, must word the same
    // answer alike.
    for (const auto &[answer, message] : cases) {
        system.answer = answer;
        EXPECT_EQ(QCoro::waitFor(service().printReceipt(fullReceipt())).error(), message);
        EXPECT_EQ(QCoro::waitFor(service().testSystemPrinter(QStringLiteral("POS-58"))).error(), message);
    }
}

TEST_F(SystemPrinter, TheSystemsPrintersAreListedByName) {
    const auto queues = QCoro::waitFor(service().systemPrinters());
    ASSERT_TRUE(queues.ok());
    // The comparison takes in the order as well as the fields, and an empty description has to
    // stay empty instead of being filled from the name.
    const QList<SystemPrinterLink::Queue> expected{{QStringLiteral("POS-58"), QStringLiteral("Printer Thermal"), false},
                                                   {QStringLiteral("PDF"), QString(), true}};
    EXPECT_EQ(queues.value(), expected);
}

} // namespace
