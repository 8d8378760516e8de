#pragma once

// Pieces of the ESC/POS streams the receipt tests expect, byte by byte.

#include <QByteArray>
#include <initializer_list>

namespace EscPosBytes {

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

/// Moves the print position to `dot`.
inline QByteArray at(int dot) {
    return bytes({27, '$', dot % 256, dot / 256});
}
inline QByteArray feed(int n) {
    return bytes({27, 'd', n});
}
inline const QByteArray left = bytes({27, 'a', '0'});
inline const QByteArray centre = bytes({27, 'a', '1'});
inline const QByteArray right = bytes({27, 'a', '2'});
inline const QByteArray boldOn = bytes({27, 'E', 1});
inline const QByteArray boldOff = bytes({27, 'E', 0});
inline const QByteArray fs = bytes({28, '.'});
inline const QByteArray lf = bytes({10});
inline const QByteArray drawer = bytes({27, 112, 0, 25, 250});

} // namespace EscPosBytes
