/*
 * Holds a list of printers that is replaced as a whole, and shows each one as a name and a
 * composed detail text.
 */
#include "models/system_printers_model.h"

#include <algorithm>

void SystemPrintersModel::setPrinters(const QList<Printer> &printers) {
    beginResetModel();
    rows = printers;
    endResetModel();
}

// Exact, case-sensitive comparison on the name alone; an empty list gives false.
bool SystemPrintersModel::contains(const QString &name) const {
    return std::any_of(rows.begin(), rows.end(), [&](const Printer &p) { return p.name == name; });
}

int SystemPrintersModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant SystemPrintersModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const Printer &printer = rows.at(index.row());
    switch (role) {
    case NameRole:
        return printer.name;
    // A default printer named "Kasir" with the description "Kasir" reads just "bawaan sistem";
    // with "Thermal 58" it reads "Thermal 58 · bawaan sistem". With neither part the text is
    // empty, as join puts the separator only between two parts.
    case DetailRole: {
        // "Printer Thermal · bawaan sistem"; the description only when it says more than the name.
        QStringList parts;
        if (!printer.description.isEmpty() && printer.description != printer.name)
            parts << printer.description;
        if (printer.isDefault)
            parts << QStringLiteral("bawaan sistem");
        return parts.join(QStringLiteral(" \u00B7 "));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SystemPrintersModel::roleNames() const {
    return {{NameRole, "name"}, {DetailRole, "detail"}};
}
