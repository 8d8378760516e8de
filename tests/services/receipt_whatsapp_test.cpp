// The receipt sent by WhatsApp: the phone numbers it is addressed to and the exact links it opens.
#include "services/receipt_whatsapp.h"

#include "support/receipt_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The links show this time as 14:05, without the seconds.
const QDateTime sentAt(QDate(2025, 3, 7), QTime(14, 5, 42));

TEST(WhatsAppReceipt, IndonesianNumbersAreWrittenAsWhatsAppAddressesThem) {
    // Spaces, tabs, line ends, dashes, dots and brackets are dropped. Then a leading 0 gives way
    // to 62, a leading 00 falls away and a number starting with 8 gets 62 in front: "(021)
    // 555-0123" becomes 0215550123 and then 62215550123. Letters and slashes are not skipped but
    // make the whole number unusable, as does another country's code. "0812" would leave 5 digits
    // and "08123456789012345" would leave 18; both are refused.
    const std::pair<const char *, const char *> cases[] = {
        {"081234567890", "6281234567890"},
        {"0812-3456-7890", "6281234567890"},
        {"0812 3456 7890", "6281234567890"},
        {"+62 812-3456-7890", "6281234567890"},
        {"+6281234567890", "6281234567890"},
        {"6281234567890", "6281234567890"},
        {"0062 812 3456 7890", "6281234567890"},
        {"(021) 555-0123", "62215550123"},
        {"812.3456.7890", "6281234567890"},
        {" \t081234567890\n", "6281234567890"},
        // Nothing WhatsApp could address: no number in the link.
        {"", ""},
        {"-", ""},
        {"0812", ""},
        {"08123456789012345", ""},
        {"+1 415 555 0100", ""},
        {"0812-ABCD-7890", ""},
        {"0812/3456/7890", ""},
    };
    // QString treats a null and an empty string as equal here, so a refused number may come back
    // as either.
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(WhatsAppReceipt::phoneNumber(QString::fromUtf8(typed)), QString::fromUtf8(expected)) << typed;
}

// The exact links for a table of sales and numbers.
TEST(WhatsAppReceipt, TheLinkCarriesTheNumberAndTheReceiptAsTheCustomerReadsIt) {
    // A sale without address, phone, customer, unit or cash, whose rows must therefore be absent
    // from the links. Amounts are cut to whole rupiah and not rounded: 999.9 is written as 999 and
    // 2999.7 as 2.999. The shop name and the method come out in capitals.
    ReceiptData plain;
    plain.shopName = QStringLiteral("Warung");
    plain.invoiceNo = QStringLiteral("INV-7");
    plain.method = QStringLiteral("qris");
    plain.lines = {{QStringLiteral("Teh"), 3, 999.9, 2999.7, QString()}};
    plain.subtotal = 2999.7;
    plain.total = 2999.7;

    struct Case {
        const char *what;
        ReceiptData receipt;
        // Unset and unusable lead to the same link, one without a number before the question mark.
        std::optional<QString> phone;
        bool queued;
        const char *link;
    };
    const Case cases[] = {
        {"a cash sale with a customer and a phone", fullReceipt(), QStringLiteral("0812-3456-7890"), false,
         "https://wa.me/6281234567890?text="
         "TOKO%20MAJU%0AJl.%20Merdeka%201%0ATelp%3A%200812-3456%0A%0A"
         "No.%20Invoice%3A%20INV-001%0ATanggal%3A%202025-03-07%2014%3A05%0AMetode%3A%20CASH%0APelanggan%3A%20Budi%0A%0A"
         "Kopi%0A%20%202%20pcs%20x%20Rp%2015.000%20%3D%20Rp%2030.000%0A"
         "Gula%0A%20%201%20kg%20x%20Rp%2012.500%20%3D%20Rp%2012.500%0A%0A"
         "Subtotal%3A%20Rp%2042.500%0ADiskon%3A%20-%20Rp%202.500%0APajak%3A%20%2B%20Rp%204.400%0A"
         "TOTAL%3A%20Rp%2044.400%0AUang%20Diterima%3A%20Rp%2050.000%0AKembalian%3A%20Rp%205.599%0A"
         "Poin%20pelanggan%20saat%20ini%20tercatat%20di%20sistem.%0A%0A"
         "Terima%20Kasih%20Atas%20Kunjungan%20Anda"},
        {"no phone: WhatsApp asks whom to send it to", plain, std::nullopt, false,
         "https://wa.me/?text="
         "WARUNG%0A%0ANo.%20Invoice%3A%20INV-7%0ATanggal%3A%202025-03-07%2014%3A05%0AMetode%3A%20QRIS%0A%0A"
         "Teh%0A%20%203%20x%20Rp%20999%20%3D%20Rp%202.999%0A%0A"
         "Subtotal%3A%20Rp%202.999%0ATOTAL%3A%20Rp%202.999%0A%0A"
         "Terima%20Kasih%20Atas%20Kunjungan%20Anda"},
        {"an unusable phone goes the same way", plain, QStringLiteral("12"), false,
         "https://wa.me/?text="
         "WARUNG%0A%0ANo.%20Invoice%3A%20INV-7%0ATanggal%3A%202025-03-07%2014%3A05%0AMetode%3A%20QRIS%0A%0A"
         "Teh%0A%20%203%20x%20Rp%20999%20%3D%20Rp%202.999%0A%0A"
         "Subtotal%3A%20Rp%202.999%0ATOTAL%3A%20Rp%202.999%0A%0A"
         "Terima%20Kasih%20Atas%20Kunjungan%20Anda"},
        {"an offline sale says it still waits", plain, QStringLiteral("+62 811 222 333"), true,
         "https://wa.me/62811222333?text="
         "WARUNG%0A%0ANo.%20Invoice%3A%20INV-7%0ATanggal%3A%202025-03-07%2014%3A05%0AMetode%3A%20QRIS%0A%0A"
         "Teh%0A%20%203%20x%20Rp%20999%20%3D%20Rp%202.999%0A%0A"
         "Subtotal%3A%20Rp%202.999%0ATOTAL%3A%20Rp%202.999%0A%0A"
         "Transaksi%20offline%3A%20belum%20tersinkron%20ke%20server%2C%20akan%20dikirim%20otomatis.%0A%0A"
         "Terima%20Kasih%20Atas%20Kunjungan%20Anda"},
    };
    // The encoded bytes are compared because the escapes matter: %0A is a line break, and the plus
    // before the tax has to be %2B, since a bare plus in a query can be read as a space.
    for (const Case &c : cases)
        EXPECT_EQ(WhatsAppReceipt::link(c.receipt, c.phone, sentAt, c.queued).toEncoded(), QByteArray(c.link))
            << c.what;
}

TEST(WhatsAppReceipt, ALongReceiptKeepsItsTotalsAndCountsTheLinesLeftOut) {
    // The totals stay those of the fixture although the items are replaced, so 44.400 must appear
    // even though 200 items of 1.000 would make 200.000.
    ReceiptData big = fullReceipt();
    big.lines.clear();
    for (int i = 1; i <= 200; ++i)
        big.lines.append({QStringLiteral("Barang nomor %1").arg(i), 1, 1000, 1000, QStringLiteral("pcs")});
    const QString text = WhatsAppReceipt::text(big, sentAt, false);
    // The limit applies to the text before it is percent-encoded; the link made from it is longer.
    EXPECT_LE(text.size(), WhatsAppReceipt::maxTextLength);
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL: Rp 44.400")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Terima Kasih Atas Kunjungan Anda")));
    // The lines that fit come in order, then how many did not.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Counts the items from the first up to the first one missing. Whole lines are compared, so
    // "Barang nomor 1" is not found in "Barang nomor 10".
    qsizetype shown = 0;
    while (lines.contains(QStringLiteral("Barang nomor %1").arg(shown + 1)))
        ++shown;
    ASSERT_GT(shown, 10);
    // What is shown and what is counted as left out must add up to 200: with 60 items shown, for
    // instance, the line has to say 140.
    EXPECT_TRUE(lines.contains(QStringLiteral("... dan %1 barang lainnya").arg(200 - shown))) << text.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Barang nomor %1").arg(shown + 1)));
}

} // namespace
