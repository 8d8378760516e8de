/*
 * Turns a raw ESC/POS byte stream into readable text rows that imitate the printed paper, with
 * bracketed notes for commands that leave no text. decodeLines walks the stream once, recognises
 * each command by its lead byte and drives a Renderer, which gathers text pieces for the current
 * line and writes them out on a line feed, a feed command or a note. Style and position calls must
 * come before the text they affect. A Renderer lives for one call, so nothing carries over between
 * streams.
 */
#include "escpos_decoder.h"

#include <QList>

namespace {

constexpr unsigned char LF = 10, CR = 13, ESC = 27, FS = 28, GS = 29;
constexpr int charDots = 12;

enum class Align { Left, Center, Right };

// A run of characters sharing one start column, alignment and weight.
struct Segment {
    int column = 0;
    QString text;
    Align align = Align::Left;
    bool bold = false;
};

// The cast to unsigned keeps bytes from 0x80 up at two digits where char is signed. Bytes 27 and
// 64 give "1B 40".
QString hex(const QByteArray &bytes) {
    QStringList parts;
    for (char b : bytes)
        parts << QStringLiteral("%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

class Renderer {
public:
    explicit Renderer(int columns) : width(columns) {}

    QStringList lines;

    // A segment is created only when a character arrives, so style changes with no text after them
    // leave no trace. Adding half a character before dividing rounds to the nearest column: dot
    // 126 gives 132 / 12 = 11.
    void text(QChar c) {
        if (segments.isEmpty() || !open) {
            segments.append({(positionDots + charDots / 2) / charDots, {}, align, bold});
            open = true;
        }
        segments.last().text.append(c);
        positionDots += charDots;
    }

    void position(int dot) {
        positionDots = dot;
        open = false;
    }
    void setAlign(Align a) {
        align = a;
        open = false;
    }
    void setBold(bool b) {
        bold = b;
        open = false;
    }

    void lineFeed() { flushLine(); }

    // Printing pending text counts as the first of the lines: a count of 3 after text gives that
    // line plus two blank ones. A count of 0 still prints pending text.
    void feed(int count) {
        if (!segments.isEmpty()) {
            flushLine();
            --count;
        }
        for (int i = 0; i < count; ++i)
            flushLine();
    }

    // Pending text is flushed first so that the note appears after whatever preceded it in the
    // stream.
    void note(const QString &text) {
        if (!segments.isEmpty())
            flushLine();
        lines << QStringLiteral("[%1]").arg(text);
    }

    void finish() {
        if (!segments.isEmpty()) {
            flushLine();
            lines << QStringLiteral("[no line feed after the last text]");
        }
    }

private:
    // Builds one paper line from the segments, then resets for the next. With no segments it
    // yields a blank row, which is how empty line feeds show up.
    void flushLine() {
        QString paper(width, QLatin1Char(' '));
        QStringList notes;
        const bool single = segments.size() == 1;
        int visible = 0, boldVisible = 0;
        QStringList boldTexts;
        for (const Segment &s : segments) {
            // Alignment applies only when the line is a single segment; otherwise each keeps its
            // own column. Ten centred characters on 48 columns start at (48 - 10) / 2 = 19, and
            // over-wide text starts at 0.
            int column = s.column;
            if (single && s.align == Align::Center)
                column = std::max(0, (width - static_cast<int>(s.text.size())) / 2);
            else if (single && s.align == Align::Right)
                column = std::max(0, width - static_cast<int>(s.text.size()));
            // QString::replace ignores a start index past the end, so the row is padded first.
            // Where segments overlap, the later one overwrites the earlier.
            if (paper.size() < column + s.text.size())
                paper.append(QString(column + s.text.size() - paper.size(), QLatin1Char(' ')));
            paper.replace(column, s.text.size(), s.text);
            // Blank segments don't count, so spaces in normal weight don't stop a line from being
            // marked wholly bold. With a bold Total beside a plain price, the note quotes just
            // "Total".
            if (!s.text.trimmed().isEmpty()) {
                ++visible;
                if (s.bold) {
                    ++boldVisible;
                    boldTexts << QStringLiteral("\"%1\"").arg(s.text.trimmed());
                }
            }
        }
        if (single && segments.first().align == Align::Center)
            notes << QStringLiteral("centre");
        else if (single && segments.first().align == Align::Right)
            notes << QStringLiteral("right");
        if (visible > 0 && boldVisible == visible)
            notes << QStringLiteral("bold");
        else if (boldVisible > 0)
            notes << QStringLiteral("bold ") + boldTexts.join(QStringLiteral(", "));

        // Text wider than the paper wraps onto further lines, as on the printer.
        const QString suffix =
            notes.isEmpty() ? QString() : QStringLiteral("  [%1]").arg(notes.join(QStringLiteral(", ")));
        // Steps by width, which must therefore be above zero. Fifty characters on 48 columns give
        // two rows, the second padded to full width; the notes go on the first row alone.
        for (qsizetype start = 0; start == 0 || start < paper.size(); start += width) {
            QString piece = paper.mid(start, width);
            piece.append(QString(width - piece.size(), QLatin1Char(' ')));
            lines << QLatin1Char('|') + piece + QLatin1Char('|') + (start == 0 ? suffix : QString());
        }
        segments.clear();
        open = false;
        // The next line starts at the left edge, while align and bold stay in force across lines.
        positionDots = 0;
    }

    int width;
    QList<Segment> segments;
    bool open = false;
    int positionDots = 0;
    Align align = Align::Left;
    bool bold = false;
};

} // namespace

// Integer division drops a partial column: 576 dots give 48 columns, 500 give 41.
EscPosDecoder::EscPosDecoder(int paperDots) : columns(paperDots / charDots) {}

QString EscPosDecoder::decode(const QByteArray &stream) const {
    const QStringList decoded = decodeLines(stream);
    // Every row ends in a newline, but an empty stream gives an empty string.
    return decoded.isEmpty() ? QString() : decoded.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList EscPosDecoder::decodeLines(const QByteArray &stream) const {
    Renderer r(columns);
    const qsizetype size = stream.size();
    auto at = [&](qsizetype i) {
        // Without the cast, bytes from 0x80 up could be negative and would fall into the control
        // byte branch below.
        return static_cast<unsigned char>(stream.at(i));
    };
    qsizetype i = 0;
    // A command of `length` bytes starting at i; false (and a note) when the stream ends inside it.
    auto need = [&](qsizetype length) {
        if (i + length <= size)
            return true;
        r.note(QStringLiteral("truncated command: ") + hex(stream.mid(i)));
        // Moving i to the end also stops the outer loop where the caller's break only leaves a
        // switch.
        i = size;
        return false;
    };
    while (i < size) {
        const unsigned char b = at(i);
        if (b == LF) {
            r.lineFeed();
            ++i;
        } else if (b == CR) {
            ++i; // printers in line-feed mode ignore carriage returns
        } else if (b == ESC) {
            if (!need(2))
                break;
            const unsigned char c = at(i + 1);
            switch (c) {
            case '@':
                r.note(QStringLiteral("initialise"));
                i += 2;
                break;
            case '$':
                if (!need(4))
                    break;
                // The position is sent low byte first: 44 and 1 mean 44 + 256 = 300 dots, which is
                // column 25.
                r.position(at(i + 2) + 256 * at(i + 3));
                i += 4;
                break;
            case 'a':
                if (!need(3))
                    break;
                // The parameter may be a plain number or its ASCII digit. Any other value is noted
                // and leaves the alignment as it was.
                switch (at(i + 2)) {
                case 0:
                case '0':
                    r.setAlign(Align::Left);
                    break;
                case 1:
                case '1':
                    r.setAlign(Align::Center);
                    break;
                case 2:
                case '2':
                    r.setAlign(Align::Right);
                    break;
                default:
                    r.note(QStringLiteral("unknown alignment: ") + hex(stream.mid(i, 3)));
                }
                i += 3;
                break;
            case 'E':
                if (!need(3))
                    break;
                // Only the lowest bit counts, so the ASCII digits '0' and '1' work like 0 and 1.
                r.setBold(at(i + 2) & 1);
                i += 3;
                break;
            case 'd':
                if (!need(3))
                    break;
                r.feed(at(i + 2));
                i += 3;
                break;
            case 'p':
                if (!need(5))
                    break;
                // Pulse times are sent in units of 2 ms, so a byte of 25 is shown as 50 ms.
                r.note(QStringLiteral("drawer pulse: pin %1, on %2 ms, off %3 ms")
                           .arg(at(i + 2) & 1 ? 5 : 2)
                           .arg(at(i + 3) * 2)
                           .arg(at(i + 4) * 2));
                i += 5;
                break;
            case 't':
                if (!need(3))
                    break;
                r.note(QStringLiteral("code table %1").arg(at(i + 2)));
                i += 3;
                break;
            // These take one parameter byte and are shown as hex without changing the layout.
            case '!':
            case '-':
            case 'M':
            case '3':
            case 'J':
                if (!need(3))
                    break;
                r.note(QStringLiteral("command ") + hex(stream.mid(i, 3)));
                i += 3;
                break;
            case '2':
                i += 2; // default line spacing
                break;
            default:
                // The length of an unknown command can't be known, so just two bytes are skipped
                // and any parameters are decoded as ordinary input.
                r.note(QStringLiteral("unknown command: ") + hex(stream.mid(i, 2)));
                i += 2;
            }
        } else if (b == FS) {
            if (!need(2))
                break;
            const unsigned char c = at(i + 1);
            if (c == '.') {
                // cancels Kanji mode: nothing to show
            } else if (c == '&') {
                r.note(QStringLiteral("Kanji mode on"));
            } else {
                r.note(QStringLiteral("unknown command: ") + hex(stream.mid(i, 2)));
            }
            i += 2;
        } else if (b == GS) {
            if (!need(2))
                break;
            const unsigned char c = at(i + 1);
            if (c == 'V') {
                // The third byte decides the length, so it has to be checked before it is read;
                // the second check then covers the full command from the same i.
                if (!need(3))
                    break;
                // Function B (65, 66) carries a feed amount as a fourth byte.
                const qsizetype length = (at(i + 2) == 65 || at(i + 2) == 66) ? 4 : 3;
                if (!need(length))
                    break;
                r.note(QStringLiteral("cut"));
                i += length;
            } else if (c == '!' || c == 'B') {
                if (!need(3))
                    break;
                r.note(QStringLiteral("command ") + hex(stream.mid(i, 3)));
                i += 3;
            } else {
                r.note(QStringLiteral("unknown command: ") + hex(stream.mid(i, 2)));
                i += 2;
            }
        } else if (b < 0x20) {
            r.note(QStringLiteral("unknown byte: ") + hex(stream.mid(i, 1)));
            ++i;
        } else {
            r.text(QChar(b)); // Latin-1
            ++i;
        }
    }
    r.finish();
    return r.lines;
}
