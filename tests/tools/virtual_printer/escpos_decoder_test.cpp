/*
 * Feeds small ESC/POS byte streams to the decoder and compares the text lines it returns with
 * those expected. A table of cases pairs each stream with its lines; printed text appears between
 * bars, while notes such as the cut stand bare. One decoder serves the whole table, so a case must
 * not depend on the one before it.
 */
#include "escpos_decoder.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Pads to the 32 columns of the paper but does not shorten, so a longer text has to be split into
// several expected lines by the case itself.
QString paper(const QString &text) {
    return QLatin1Char('|') + text.leftJustified(32) + QLatin1Char('|');
}

struct DecodeCase {
    const char *name;
    QByteArray stream;
    QStringList lines;
};

TEST(EscPosDecoder, ReadsCommandsAsAReceiptWouldShowThem) {
    // Position 120 in the second case must give ten spaces, so a column is 12 dots wide. In the
    // first, 27 spaces and the five letters of "Kanan" fill the 32 columns.
    const DecodeCase cases[] = {
        {"right-aligned text line",
         bytes({27, 'a', '2', 28, '.'}) + "Kanan" + bytes({10}),
         {paper(QStringLiteral("                           Kanan")) + QStringLiteral("  [right]")}},
        {"absolute position in dots",
         bytes({27, '$', 120, 0}) + "ab" + bytes({10}),
         {paper(QStringLiteral("          ab"))}},
        {"feed after text counts the text line",
         "x" + bytes({27, 'd', 2}),
         {paper(QStringLiteral("x")), paper(QString())}},
        {"Latin-1 text", QByteArray("Caf") + bytes({0xE9, 10}), {paper(QStringLiteral("Caf\u00e9"))}},
        {"text wider than the paper wraps",
         QByteArray(40, 'a') + bytes({10}),
         {paper(QString(32, QLatin1Char('a'))), paper(QString(8, QLatin1Char('a')))}},
        {"initialise, code table and cut are noted",
         bytes({27, '@', 27, 't', 16}) + "z" + bytes({10, 29, 'V', 66, 3}),
         {QStringLiteral("[initialise]"), QStringLiteral("[code table 16]"), paper(QStringLiteral("z")),
          QStringLiteral("[cut]")}},
        {"unknown commands and bytes in hex",
         bytes({27, 'z', 7, 10}),
         {QStringLiteral("[unknown command: 1B 7A]"), QStringLiteral("[unknown byte: 07]"),
          paper(QString())}},
        {"a command cut short",
         "a" + bytes({10, 27, '$', 5}),
         {paper(QStringLiteral("a")), QStringLiteral("[truncated command: 1B 24 05]")}},
        {"text without a final line feed",
         QByteArray("akhir"),
         {paper(QStringLiteral("akhir")), QStringLiteral("[no line feed after the last text]")}},
    };
    const EscPosDecoder decoder;
    for (const DecodeCase &c : cases)
        EXPECT_EQ(decoder.decodeLines(c.stream), c.lines) << c.name;
}

} // namespace
