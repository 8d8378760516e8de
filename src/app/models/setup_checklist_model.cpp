/*
 * Serves a fixed checklist to a view: the texts come from a constant table and only the done flags
 * change at run time. Row number, Step value and slot in the done array are the same index, which
 * lets setDone notify exactly the row it touched.
 */
#include "models/setup_checklist_model.h"

namespace {
struct StepText {
    const char *title;
    const char *subtitle;
    bool hasAction;
};
// Kept in the order of Step: AddProducts is 1 and must find "Tambah produk" at index 1. The length
// must match total() and the done array, both 4.
constexpr std::array<StepText, 4> steps{{
    {"Buka kasir", "Buka sesi kasir dan masukkan modal awal.", true},
    {"Tambah produk", "Tambahkan produk melalui dashboard Selvaro.", true},
    {"Atur printer", "Hubungkan printer thermal untuk cetak struk.", true},
    {"Transaksi pertama", "Lakukan satu transaksi untuk menguji alur kasir.", false},
}};
} // namespace

int SetupChecklistModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(steps.size());
}

QVariant SetupChecklistModel::data(const QModelIndex &index, int role) const {
    // A negative row becomes a huge size_t, so this one comparison refuses both ends of the range.
    if (!index.isValid() || size_t(index.row()) >= steps.size())
        return {};
    const StepText &step = steps[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return QString::fromUtf8(step.title);
    case SubtitleRole:
        return QString::fromUtf8(step.subtitle);
    case DoneRole:
        return done[size_t(index.row())];
    case HasActionRole:
        return step.hasAction;
    default:
        return {};
    }
}

QHash<int, QByteArray> SetupChecklistModel::roleNames() const {
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {DoneRole, "done"}, {HasActionRole, "hasAction"}};
}

void SetupChecklistModel::setDone(Step step, bool value) {
    // Setting the same value again emits nothing, so views and the progress bindings are not
    // refreshed for no change.
    if (done[size_t(step)] == value)
        return;
    done[size_t(step)] = value;
    emit dataChanged(index(int(step)), index(int(step)), {DoneRole});
    emit progressChanged();
}

int SetupChecklistModel::doneCount() const {
    int count = 0;
    for (const bool d : done)
        count += d ? 1 : 0;
    return count;
}
