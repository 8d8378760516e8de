/*
 * Converts failure codes to their enum key names and back through Qt's meta-object data, so a new
 * enumerator needs no table here.
 */
#include "core/util/error_code.h"

#include <QMetaEnum>

namespace ErrorCodes {

QString name(Code code) {
    return QString::fromLatin1(QMetaEnum::fromType<Code>().valueToKey(int(code)));
}

Code fromName(const QString &name) {
    bool ok = false;
    const int value = QMetaEnum::fromType<Code>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? Code(value) : Code::None;
}

} // namespace ErrorCodes
