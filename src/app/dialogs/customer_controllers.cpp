/*
 * Backs the customer dialogs of the cart: finding a customer, adding one and redeeming points.
 * Search and save are coroutines that wait for the API, then check through a QPointer that the
 * dialog still exists before touching its members. Search results live as JSON in the list model,
 * and the picker answers with a row number, which customerAt turns back into a record. Points are
 * calculated locally, with one clamping function behind both the preview and the answer.
 */
#include "dialogs/customer_controllers.h"

#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "services/api/api_service.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
using Json = nlohmann::ordered_json;

QString textOrDash(const Json &record, std::string_view key) {
    return JsonRead::textOr(record, key, QStringLiteral("-"));
}
} // namespace

int CustomerListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : int(records.size());
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Json &customer = records.at(size_t(index.row()));
    if (role == NameRole || role == Qt::DisplayRole)
        return textOrDash(customer, "name");
    if (role == SubtitleRole)
        return textOrDash(customer, "phone") + QStringLiteral(" • ") + QString::number(CustomerRecord::points(customer)) +
               QStringLiteral(" poin");
    return {};
}

QHash<int, QByteArray> CustomerListModel::roleNames() const { return {{NameRole, "name"}, {SubtitleRole, "subtitle"}}; }

void CustomerListModel::setCustomers(Json customers) {
    beginResetModel();
    // Anything but an array becomes an empty array, because rowCount and data rely on size() and
    // at() working by position; the size of an object would count its keys.
    records = customers.is_array() ? std::move(customers) : Json::array();
    endResetModel();
}

CustomerPickerController::CustomerPickerController(ApiService &api, bool hasCustomer, QObject *parent)
    : DialogController(parent), AnswersWith(this), api(api), selected(hasCustomer) {}

// Each search takes the next number from `newest` and compares it after the wait. If search 2
// returns before search 1, its result is shown and the late answer to 1 is dropped.
QCoro::Task<> CustomerPickerController::runSearch(QString text) {
    if (text.size() < 2)
        co_return;
    const int mine = ++newest;
    // A counter is used instead of a flag because searches overlap: with two under way, the first
    // to return leaves it at 1 and isSearching stays true.
    ++running;
    emit changed();
    QPointer<CustomerPickerController> self(this);
    const Json result = co_await api.searchCustomers(text);
    if (!self)
        co_return;
    // This runs for overtaken answers too, otherwise the count would never get back to 0.
    --running;
    // Answers can overtake each other; only the one to the newest query is shown.
    if (mine == newest) {
        if (JsonRead::isTrue(result, "success")) {
            list.setCustomers(JsonRead::valueOr(result, "data", Json::array()));
            error.clear();
        } else {
            // A failed search sets only the message; the list keeps the results of the last
            // successful one.
            error = JsonRead::textOr(result, "message", QStringLiteral("Gagal mencari pelanggan."));
        }
    }
    emit changed();
}

void CustomerPickerController::choose(int row) {
    if (row >= 0 && row < list.rowCount())
        answerWith(CustomerChoice{CustomerChoice::Action::Choose, row});
}

void CustomerPickerController::clearCustomer() {
    answerWith(CustomerChoice{CustomerChoice::Action::Clear});
}

void CustomerPickerController::addCustomer() {
    answerWith(CustomerChoice{CustomerChoice::Action::Add});
}

// A row outside the current results gives a null JSON value instead of reaching at(), which needs
// a valid position.
Json CustomerPickerController::customerAt(int row) const {
    const Json &all = list.customers();
    return row >= 0 && size_t(row) < all.size() ? all.at(size_t(row)) : Json();
}

QCoro::Task<> AddCustomerController::runSave(QString name, QString phone, QString email, QString address) {
    // A second save during the request is ignored, so a double tap does not register the customer
    // twice.
    if (saving)
        co_return;
    if (name.trimmed().isEmpty()) {
        error = QStringLiteral("Nama pelanggan wajib diisi.");
        emit changed();
        co_return;
    }
    saving = true;
    error.clear();
    emit changed();
    QPointer<AddCustomerController> self(this);
    const Json result = co_await api.createCustomer(name.trimmed(), phone.trimmed(), email.trimmed(), address.trimmed());
    if (!self)
        co_return;
    saving = false;
    if (!JsonRead::isTrue(result, "success")) {
        error = JsonRead::textOr(result, "message", QStringLiteral("Gagal menyimpan."));
        emit changed();
        co_return;
    }
    // The record is stored before answering, so created() already returns it when the answer is
    // delivered.
    record = JsonRead::valueOr(result, "data", Json::object());
    emit changed();
    answerWith(record);
}

RedeemPointsController::RedeemPointsController(qint64 available, qint64 maximum, double pointValue, qint64 current,
                                               QObject *parent)
    : DialogController(parent), AnswersWith(this), available(available), maximum(maximum), pointValue(pointValue), current(current) {}

QString RedeemPointsController::availableText() const {
    return QStringLiteral("Poin tersedia: ") + QString::number(available);
}

QString RedeemPointsController::maximumText() const {
    return QStringLiteral("Maksimal tukar: %1 poin").arg(maximum);
}

QString RedeemPointsController::rateText() const { return QStringLiteral("1 poin = ") + Rupiah::format(pointValue); }

// Text that does not parse counts as 0 before the clamp. With a maximum of 50, "80" gives 50 and
// "-3" gives 0. std::clamp requires the lower bound not to exceed the upper, so `maximum` must not
// be negative.
int RedeemPointsController::pointsFor(const QString &typed) const {
    const qint64 asked = JsonRead::parseInteger(typed.trimmed()).value_or(0);
    return int(std::clamp<qint64>(asked, 0, maximum));
}

// Uses pointsFor as apply does, so the discount shown belongs to the number that would be
// redeemed: at a maximum of 50 and 100 Rupiah a point, "80" shows the discount for 5000.
QString RedeemPointsController::discountText(const QString &typed) const {
    return QStringLiteral("Potongan: ") + Rupiah::format(double(pointsFor(typed)) * pointValue);
}
