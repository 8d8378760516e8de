#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Turns an ESC/POS byte stream into readable text, the way a receipt would come out of the printer.
/// Each printed line is shown between "|" borders, as wide as the paper (32 characters on 58 mm paper),
/// with its text at the positions the stream sets; after it, in brackets, the alignment of a centred or
/// right-aligned line and which text is bold. Feeds print as empty lines; the drawer pulse, cuts,
/// initialising and other known commands show as a note on a line of their own, and unknown commands
/// as their bytes in hexadecimal.
class EscPosDecoder {
public:
    /// `paperDots`: the printable width in dots; characters are 12 dots wide.
    explicit EscPosDecoder(int paperDots = 384);

    [[nodiscard]] QStringList decodeLines(const QByteArray &stream) const;
    /// decodeLines joined with "\n", ending with "\n".
    [[nodiscard]] QString decode(const QByteArray &stream) const;

    [[nodiscard]] int paperColumns() const { return columns; }

private:
    int columns;
};
