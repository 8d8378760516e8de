#pragma once

#include "models/customer_record.h"
#include "core/ui.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
#include <optional>

class ApiService;

/// Customer records as the picker lists them: name, and phone with points below it.
class CustomerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the customer picker")
public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole };
    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    void setCustomers(nlohmann::ordered_json customers);
    [[nodiscard]] const nlohmann::ordered_json &customers() const { return records; }

private:
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
};

/// What "Pilih Pelanggan" was closed with: a customer of the results (by row), no customer, or a new one.
struct CustomerChoice {
    enum class Action { Choose, Clear, Add };
    Action action = Action::Choose;
    int row = -1; // for Choose
};

/// "Pilih Pelanggan": searches as the cashier types (from 2 characters, the newest query's answer shown),
/// and answers with the cashier's choice.
class CustomerPickerController : public DialogController, public AnswersWith<CustomerChoice> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart screen")
    Q_PROPERTY(CustomerListModel *results READ results CONSTANT)
    Q_PROPERTY(bool searching READ isSearching NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer CONSTANT)
public:
    CustomerPickerController(ApiService &api, bool hasCustomer, QObject *parent = nullptr);
    [[nodiscard]] CustomerListModel *results() { return &list; }
    [[nodiscard]] bool isSearching() const { return running > 0; }
    [[nodiscard]] QString errorText() const { return error; }
    [[nodiscard]] bool hasCustomer() const { return selected; }

    /// The field's text changed.
    Q_INVOKABLE void search(const QString &text) { (void)runSearch(text); }
    QCoro::Task<> runSearch(QString text);
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void clearCustomer();
    Q_INVOKABLE void addCustomer();
    [[nodiscard]] nlohmann::ordered_json customerAt(int row) const;

signals:
    void changed();

private:
    ApiService &api;
    CustomerListModel list;
    bool selected;
    int running = 0;
    int newest = 0;
    QString error;
};

/// "Tambah Pelanggan": the name is required; saving registers the customer on the server, or on the device
/// when the server cannot be reached, and answers with the new record (also kept as `created`).
class AddCustomerController : public DialogController, public AnswersWith<nlohmann::ordered_json> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart screen")
    Q_PROPERTY(bool saving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    explicit AddCustomerController(ApiService &api, QObject *parent = nullptr)
        : DialogController(parent), AnswersWith(this), api(api) {}
    [[nodiscard]] bool isSaving() const { return saving; }
    [[nodiscard]] QString errorText() const { return error; }
    Q_INVOKABLE void save(const QString &name, const QString &phone, const QString &email, const QString &address) {
        (void)runSave(name, phone, email, address);
    }
    QCoro::Task<> runSave(QString name, QString phone, QString email, QString address);
    [[nodiscard]] const nlohmann::ordered_json &created() const { return record; }

signals:
    void changed();

private:
    ApiService &api;
    bool saving = false;
    QString error;
    nlohmann::ordered_json record;
};

/// "Tukar Poin": how many of the customer's points become a discount, at most `maximum`. Answers with the
/// number ("Terapkan") or 0 ("Batal").
class RedeemPointsController : public DialogController, public AnswersWith<qint64> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart screen")
    Q_PROPERTY(QString availableText READ availableText CONSTANT)
    Q_PROPERTY(QString maximumText READ maximumText CONSTANT)
    Q_PROPERTY(QString rateText READ rateText CONSTANT)
    Q_PROPERTY(QString initialPoints READ initialPoints CONSTANT)
public:
    RedeemPointsController(qint64 available, qint64 maximum, double pointValue, qint64 current,
                           QObject *parent = nullptr);
    [[nodiscard]] QString availableText() const;
    [[nodiscard]] QString maximumText() const;
    [[nodiscard]] QString rateText() const;
    [[nodiscard]] QString initialPoints() const { return QString::number(current); }
    /// The typed number as it would be redeemed: unreadable 0, negative 0, above the maximum the maximum.
    [[nodiscard]] Q_INVOKABLE int pointsFor(const QString &typed) const;
    /// "Potongan: Rp 9.900"
    [[nodiscard]] Q_INVOKABLE QString discountText(const QString &typed) const;
    Q_INVOKABLE void apply(const QString &typed) { answerWith(pointsFor(typed)); }
    Q_INVOKABLE void cancelRedeem() { answerWith(0); }

private:
    qint64 available;
    qint64 maximum;
    double pointValue;
    qint64 current;
};
