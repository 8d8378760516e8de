#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <array>

/// The four first steps of a new till, each done or not: open the cash session, add products, set up the
/// printer, make a first sale.
class SetupChecklistModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the catalogue screen")
    Q_PROPERTY(int doneCount READ doneCount NOTIFY progressChanged)
    Q_PROPERTY(int total READ total CONSTANT)
    Q_PROPERTY(bool complete READ isComplete NOTIFY progressChanged)
public:
    enum Step { OpenCashSession, AddProducts, SetUpPrinter, FirstSale };
    Q_ENUM(Step)
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, DoneRole, HasActionRole };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setDone(Step step, bool done);
    [[nodiscard]] bool isDone(Step step) const { return done[size_t(step)]; }
    [[nodiscard]] int doneCount() const;
    [[nodiscard]] static int total() { return 4; }
    [[nodiscard]] bool isComplete() const { return doneCount() == total(); }

signals:
    void progressChanged();

private:
    std::array<bool, 4> done{};
};
