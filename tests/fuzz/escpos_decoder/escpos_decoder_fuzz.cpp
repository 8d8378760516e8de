// The virtual printer's ESC/POS decoder on any byte stream a client could send, on 58 mm and 80 mm paper.
// Nothing may crash; every line it writes is either a note in brackets or a paper line exactly as wide as
// the paper between "|" borders (with its own notes after it); what shows on the paper are characters the
// stream sent as text, never bytes of a command; decode() is decodeLines() joined.
#include "escpos_decoder.h"
#include "fuzz_support.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(const EscPosDecoder &decoder, const QByteArray &stream, const std::array<bool, 256> &sentAsText) {
    const QStringList lines = decoder.decodeLines(stream);
    const int columns = decoder.paperColumns();
    for (const QString &line : lines) {
        const std::string shown = line.left(200).toStdString();
        if (line.startsWith(QLatin1Char('['))) {
            FUZZ_CHECK(line.endsWith(QLatin1Char(']')), shown);
            continue;
        }
        FUZZ_CHECK(line.startsWith(QLatin1Char('|')) && line.size() >= columns + 2 &&
                       line.at(columns + 1) == QLatin1Char('|'),
                   shown);
        const QString after = line.mid(columns + 2);
        FUZZ_CHECK(after.isEmpty() || (after.startsWith(QLatin1String("  [")) && after.endsWith(QLatin1Char(']'))),
                   shown);
        for (const QChar c : line.mid(1, columns)) {
            FUZZ_CHECK(c.unicode() <= 0xFF && (c == QLatin1Char(' ') || sentAsText[c.unicode()]),
                       "not sent as text: U+" + std::to_string(c.unicode()) + " in " + shown);
        }
    }
    const QString joined = decoder.decode(stream);
    FUZZ_CHECK(joined == (lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n')),
               "decode() differs from decodeLines()");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));
    // Printable bytes anywhere in the stream; text shown on paper must come from among them.
    std::array<bool, 256> sentAsText{};
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] >= 0x20)
            sentAsText[data[i]] = true;
    check(EscPosDecoder(), stream, sentAsText);
    check(EscPosDecoder(576), stream, sentAsText);
    return 0;
}
