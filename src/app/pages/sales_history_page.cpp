/*
 * Lists past sales from two sources, the server's history and this device's queue of unsent sales,
 * and reopens one as a receipt to print again or send by WhatsApp. loadHistory() keeps the raw
 * rows in `allSales` and `queued` and builds entries from them; applyFilter() picks the entries
 * for the chosen range, fills the model and keeps separate totals for the two sources. A row's
 * actions go from its entry back to the raw row through `source` and `index`, so the two must be
 * replaced together. `loadingReceipt` is shared by the requests behind a receipt and holds back a
 * second one.
 */
#include "pages/sales_history_page.h"

#include "models/sale_receipt.h"

#include "core/util/date_format.h"
#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/local_db_service.h"
#include "services/till_settings.h"
#include "platform/os_services.h"
#include "services/receipt_whatsapp.h"

#include <QPointer>
#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// A sale's date as the list shows it ("5/3/2025 09:07" in local time; the text itself when it does not
// read; "-" when absent) and as the chips compare it, read once.
struct Dated {
    QString text;
    // Milliseconds since the epoch; a row without it is listed only when no date range is chosen.
    std::optional<qint64> when;
};

Dated datedOf(const Json &created) {
    if (created.is_null())
        return {QStringLiteral("-"), std::nullopt};
    const QString text = JsonRead::text(created).value_or(QString());
    const auto when = DateFormat::parseServerDateTime(text);
    if (!when)
        return {text, std::nullopt};
    return {QStringLiteral("%1/%2/%3 %4")
                .arg(when->date().day())
                .arg(when->date().month())
                .arg(when->date().year())
                .arg(DateFormat::hoursMinutes(*when)),
            when->toMSecsSinceEpoch()};
}


} // namespace

SalesHistoryPageState::SalesHistoryPageState(QObject *parent) : ViewState(parent) {}

SalesHistoryPageState::SalesHistoryPageState(const Deps &deps, QObject *parent) : ViewState(parent) {
    this->deps.emplace(deps);
}

SalesHistoryPageState::~SalesHistoryPageState() = default;


std::optional<QDateTime> SalesHistoryPageState::since(Range range, const QDateTime &now) {
    // Converted to local time first, so that the day begins at the till's midnight even when `now`
    // comes in another zone.
    const QDateTime midnight(now.toLocalTime().date(), QTime(0, 0));
    switch (range) {
    case Range::Today:
        return midnight;
    case Range::Last7Days:
        // 518400 s are six days, which with today make seven: on 2025-03-07 the range starts at
        // 2025-03-01 00:00, given no clock change in between.
        return midnight.addSecs(-518400);
    case Range::Last30Days:
        // 2505600 s are 29 days, so today is the thirtieth.
        return midnight.addSecs(-2505600);
    case Range::All:
        break;
    }
    return std::nullopt;
}


// Filters the entries already loaded; no request goes to the server.
void SalesHistoryPageState::setRange(Range range) {
    if (range == chosen)
        return;
    chosen = range;
    applyFilter();
}

QString SalesHistoryPageState::countText() const { return QString::number(shownServer); }

QString SalesHistoryPageState::totalText() const { return Rupiah::format(shownServerTotal); }

double SalesHistoryPageState::shownTotal() const { return shownServerTotal; }

// Queued sales get their own text because totalText() sums the server's rows only; it is empty
// when the range holds none.
QString SalesHistoryPageState::queuedText() const {
    if (shownQueued == 0)
        return {};
    return QStringLiteral("%1 transaksi menunggu sinkron (%2), belum masuk total")
        .arg(shownQueued)
        .arg(Rupiah::format(shownQueuedTotal));
}

QString SalesHistoryPageState::emptyTitle() const {
    return chosen == Range::All ? QStringLiteral("Belum ada transaksi")
                                          : QStringLiteral("Tidak ada transaksi pada rentang ini");
}

QString SalesHistoryPageState::emptyMessage() const {
    return chosen == Range::All
               ? QStringLiteral("Setelah Anda melakukan checkout, riwayat transaksi akan muncul di sini.")
               : QStringLiteral("Coba ganti filter tanggal untuk melihat transaksi lain.");
}

void SalesHistoryPageState::back() {
    if (deps)
        deps->ui.pop();
}

// Runs in two stages: the local queue is read into `queued` and `queuedEntries`, then the server's
// list into `allSales` and `serverEntries`. The model changes only in applyFilter(), which ends
// both the failed and the successful load. The page may be destroyed during a wait, hence the
// QPointer check after each one.
QCoro::Task<> SalesHistoryPageState::loadHistory() {
    if (!deps)
        co_return;
    QPointer<SalesHistoryPageState> self(this);
    loading = true;
    error.clear();
    emit changed();

    // This device's queue first: it needs no network and must show even when the server is away.
    queued.clear();
    queuedEntries.clear();
    const std::optional<qint64> store = deps->api.getStoreId();
    if (store) {
        const auto pending = co_await deps->db.getPendingSales(*store);
        if (!self)
            co_return;
        const auto failed = co_await deps->db.getFailedSales(*store);
        if (!self)
            co_return;
        for (const auto *part : {&pending, &failed})
            if (*part)
                queued.append(part->value());
    }
    const QString cashier = deps->settings.cashierName();
    for (const QueuedSale &row : std::as_const(queued)) {
        const Json body = row.body.value_or(Json::object());
        SaleEntry sale;
        sale.source = SaleEntry::Source::Queued;
        // Every queued row adds an entry, so this is also the row's position in `queued`, where
        // detailOf() and receiptOf() look it up.
        sale.index = static_cast<int>(queuedEntries.size());
        sale.invoice = SaleReceipt::queuedInvoiceText();
        sale.cashier = cashier.isEmpty() ? QStringLiteral("-") : cashier;
        // An empty string is not a JSON null, so datedOf() would show it as blank text instead of
        // "-".
        const Dated created = row.createdAt.isEmpty() ? Dated{QStringLiteral("-"), std::nullopt}
                                                      : datedOf(Json(row.createdAt.toStdString()));
        sale.dateText = created.text;
        sale.when = created.when;
        sale.method = JsonRead::textOr(body, "payment_method", QString()).toUpper();
        sale.total = JsonRead::realOr(body, "total_amount", 0);
        sale.status = row.state == QueuedSale::State::Failed ? QStringLiteral("Gagal sinkron")
                                                              : QStringLiteral("Menunggu sinkron");
        queuedEntries.append(sale);
    }

    const Json result = co_await deps->api.getSalesHistory();
    if (!self)
        co_return;
    loading = false;
    const Json *data = JsonRead::member(result, "data");
    if (!JsonRead::isTrue(result, "success") || !data || !data->is_array()) {
        // Rows of an earlier load stay in `serverEntries`; applyFilter() leaves them out as long
        // as this text is not empty.
        error = JsonRead::textOr(result, "message", QStringLiteral("Gagal memuat riwayat"));
        emit changed();
        applyFilter(); // the queue is still worth showing
        co_return;
    }
    // `allSales` and `serverEntries` change together with no wait in between, so each entry's
    // index fits the array it came from.
    allSales = *data;
    serverEntries.clear();
    serverEntries.reserve(static_cast<qsizetype>(allSales.size()));
    for (size_t i = 0; i < allSales.size(); ++i) {
        const Json &sale = allSales[i];
        if (!sale.is_object())
            continue;
        SaleEntry entry;
        // The position in `allSales`, not in `serverEntries`: elements that are not objects are
        // skipped, so [sale, null, sale] gives entries with indexes 0 and 2.
        entry.index = static_cast<int>(i);
        entry.invoice = JsonRead::textOr(sale, "invoice_number", QStringLiteral("-"));
        const Json *user = JsonRead::member(sale, "user");
        entry.cashier = user ? JsonRead::textOr(*user, "name", QStringLiteral("-")) : QStringLiteral("-");
        const Dated created = datedOf(JsonRead::valueOr(sale, "created_at", Json()));
        entry.dateText = created.text;
        entry.when = created.when;
        entry.method = JsonRead::textOr(sale, "payment_method", QString()).toUpper();
        // The card counts an absent amount as 0 and writes one that is not a number as "-" (NaN).
        entry.total = JsonRead::isPresent(sale, "total_amount")
                          ? JsonRead::real(sale, "total_amount").value_or(std::numeric_limits<double>::quiet_NaN())
                          : 0;
        serverEntries.append(std::move(entry));
    }
    applyFilter();
}

// Rebuilds the model and both sets of counters from the loaded entries: queued rows first, then
// the server's, each in the order they were loaded. It does not sort.
void SalesHistoryPageState::applyFilter() {
    const std::optional<QDateTime> start = since(chosen, now());
    const qint64 from = start ? start->toMSecsSinceEpoch() : 0;
    // Without a start each row passes; with one, a row without a readable date is left out. For a
    // start of 2025-03-01 00:00, a sale from 2025-02-28 23:59 drops out and one at exactly
    // midnight stays.
    const auto listed = [&](const SaleEntry &entry) { return !start || (entry.when && *entry.when >= from); };
    QList<SaleEntry> shown;
    shownQueued = 0;
    shownQueuedTotal = 0;
    for (const SaleEntry &entry : queuedEntries) {
        if (!listed(entry))
            continue;
        shown.append(entry);
        ++shownQueued;
        shownQueuedTotal += entry.total;
    }
    shownServer = 0;
    shownServerTotal = 0;
    // While the list failed to load, only the queue is shown.
    if (error.isEmpty()) {
        for (const SaleEntry &entry : serverEntries) {
            if (!listed(entry))
                continue;
            shown.append(entry);
            // Counted even when the amount is NaN: sales of 5000, NaN and 2000 show a count of 3
            // and a total of 7000. A single NaN added to the sum would turn the whole total into
            // NaN.
            ++shownServer;
            if (std::isfinite(entry.total)) // an amount that is not a number adds nothing
                shownServerTotal += entry.total;
        }
    }
    model.setEntries(std::move(shown));
    emit changed();
}

// Fills the detail sheet from the raw row behind the entry; the invoice, cashier, date and status
// come ready from the entry.
SaleDetailController::Sale SalesHistoryPageState::detailOf(const SaleEntry &entry) const {
    SaleDetailController::Sale detail{entry.invoice, entry.cashier, entry.dateText, Rupiah::format(entry.total),
                                      entry.status, {}};
    if (entry.source == SaleEntry::Source::Server) {
        const Json &sale = allSales[static_cast<size_t>(entry.index)];
        // The sheet writes the server's amounts as they are: "-" when absent or not a number.
        detail.total = Rupiah::formatValue(JsonRead::valueOr(sale, "total_amount", Json()));
        const Json items = JsonRead::valueOr(sale, "items", Json::array());
        for (const Json &item : items.is_array() ? items : Json::array()) {
            if (!item.is_object())
                continue;
            ReceiptLine line;
            line.quantity = SaleReceipt::wholeQuantity(static_cast<double>(JsonRead::integer(item, "quantity").value_or(0)));
            line.name = JsonRead::textOr(item, "product_name", QStringLiteral("-"));
            line.totalPrice = JsonRead::real(item, "subtotal").value_or(std::numeric_limits<double>::quiet_NaN());
            detail.lines.append(line);
        }
    } else {
        const QueuedSale &sale = queued.at(entry.index);
        // The lines are copied one by one, so the "-" for an empty name does not reach the stored
        // receipt; a queued sale without a receipt shows no lines.
        for (ReceiptLine line : sale.receipt ? sale.receipt->lines : QList<ReceiptLine>()) {
            if (line.name.isEmpty())
                line.name = QStringLiteral("-");
            detail.lines.append(line);
        }
    }
    return detail;
}

QCoro::Task<> SalesHistoryPageState::showDetail(int row) {
    if (!deps || row < 0 || row >= model.entries().size())
        co_return;
    QPointer<SalesHistoryPageState> self(this);
    const auto detail = std::make_shared<SaleDetailController>(detailOf(model.entries().at(row)));
    const auto asked = co_await deps->ui.askLive(DialogKind::SaleDetail, detail, {}, true, true);
    // An answer without a value ends the call; below, an action other than Reprint sends by
    // WhatsApp.
    if (!self || !asked)
        co_return;
    if (*asked == SaleDetailAction::Reprint)
        co_await reprint(row);
    else
        co_await sendWhatsApp(row);
}

QCoro::Task<> SalesHistoryPageState::reprint(int row) {
    QPointer<SalesHistoryPageState> self(this);
    const std::optional<SaleReceipt> receipt = co_await receiptOf(row);
    if (!self || !receipt)
        co_return;
    (void)deps->ui.push(Screen::Receipt, receipt->asScreenArguments());
}

QCoro::Task<> SalesHistoryPageState::sendWhatsApp(int row) {
    QPointer<SalesHistoryPageState> self(this);
    const std::optional<SaleReceipt> receipt = co_await receiptOf(row);
    if (!self || !receipt)
        co_return;
    const SaleReceipt sale = *receipt;
    ReceiptData text;
    // Only the sale's part is copied; the shop fields keep their defaults unless the store
    // answers, while customerPhone and queued are taken from `sale` below.
    static_cast<ReceiptSale &>(text) = sale;
    // The shop as the receipt screen heads it; without an answer the receipt simply goes without it.
    loadingReceipt = true;
    // The flag covers this request too: receiptOf() refuses another row until it is cleared.
    emit changed();
    const Json store = co_await deps->api.getStoreInfo();
    if (!self)
        co_return;
    loadingReceipt = false;
    emit changed();
    const Json *data = JsonRead::member(store, "data");
    if (JsonRead::isTrue(store, "success") && data && data->is_object()) {
        text.shopName = JsonRead::text(*data, "store_name").value_or(QString());
        text.shopAddress = JsonRead::text(*data, "store_address").value_or(QString());
        text.shopPhone = JsonRead::text(*data, "store_phone").value_or(QString());
    }
    const QUrl link = WhatsAppReceipt::link(text, sale.customerPhone, QDateTime::currentDateTime(), sale.queued);
    if (!deps->launcher.open(link))
        deps->ui.showSnack(QStringLiteral("WhatsApp tidak dapat dibuka di komputer ini."), SnackKind::Error);
}

// Gives the receipt behind a row, from the queue at once or from the server after a request. A row
// out of range, or a receipt request already running, gives nothing and shows no message.
QCoro::Task<std::optional<SaleReceipt>> SalesHistoryPageState::receiptOf(int row) {
    if (!deps || loadingReceipt || row < 0 || row >= model.entries().size())
        co_return std::nullopt;
    const SaleEntry entry = model.entries().at(row);
    if (entry.source == SaleEntry::Source::Queued)
        co_return queuedReceipt(queued.at(entry.index));
    // A copy that lives as long as this call: receiptFromServer() takes a reference, and a reload
    // during its wait may replace `allSales`.
    const Json sale = allSales[static_cast<size_t>(entry.index)];
    co_return co_await receiptFromServer(sale);
}

QCoro::Task<std::optional<SaleReceipt>> SalesHistoryPageState::receiptFromServer(const Json &sale) {
    QPointer<SalesHistoryPageState> self(this);
    // Only a whole number names a sale on the server; anything else would ask for some other sale.
    const Json *idValue = JsonRead::member(sale, "id");
    // 12 and 12.0 pass; 12.5 and the text "12" do not.
    const bool whole = idValue && (idValue->is_number_integer() || idValue->is_number_unsigned() ||
                                   (idValue->is_number_float() && std::trunc(idValue->get<double>()) ==
                                                                      idValue->get<double>()));
    if (!whole) {
        deps->ui.showSnack(QStringLiteral("Struk tidak dapat dicetak ulang: nomor transaksi %1 tidak dikenali.")
                               .arg(idValue ? JsonRead::textOr(*idValue, QStringLiteral("-")) : QStringLiteral("-")),
                           SnackKind::Error);
        co_return std::nullopt;
    }
    const qint64 id = JsonRead::integer(*idValue).value_or(0);
    loadingReceipt = true;
    emit changed();
    const Json result = co_await deps->api.getSaleDetail(id);
    if (!self)
        co_return std::nullopt;
    loadingReceipt = false;
    emit changed();
    const Json *data = JsonRead::member(result, "data");
    if (!JsonRead::isTrue(result, "success") || !data || !data->is_object()) {
        deps->ui.showSnack(JsonRead::textOr(result, "message", QStringLiteral("Gagal memuat struk")), SnackKind::Error);
        co_return std::nullopt;
    }
    const Json &d = *data;
    SaleReceipt receipt;
    const Json items = JsonRead::valueOr(d, "items", Json::array());
    for (const Json &item : items.is_array() ? items : Json::array()) {
        if (!item.is_object())
            continue;
        // An absent quantity counts as 1, one that is present but cannot be read as 0.
        const qint64 quantity = JsonRead::isPresent(item, "quantity") ? JsonRead::truncated(item, "quantity").value_or(0) : 1;
        ReceiptLine line;
        line.name = JsonRead::textOr(item, "product_name", QStringLiteral("-"));
        line.quantity = SaleReceipt::wholeQuantity(static_cast<double>(quantity));
        line.unitName = QStringLiteral("pcs");
        line.price = JsonRead::realOr(item, "selling_price", 0);
        // Worked out from price and quantity, so 3 at 2500 give 7500; the detail sheet takes the
        // item's own `subtotal` instead.
        line.totalPrice = line.price * line.quantity;
        receipt.lines.append(line);
    }
    receipt.invoiceNo = JsonRead::textOr(d, "invoice_number", QStringLiteral("-"));
    receipt.subtotal = JsonRead::realOr(d, "subtotal", 0);
    receipt.discount = JsonRead::realOr(d, "discount_amount", 0);
    receipt.tax = JsonRead::realOr(d, "tax_amount", 0);
    receipt.total = JsonRead::realOr(d, "total_amount", 0);
    receipt.method = JsonRead::textOr(d, "payment_method", QStringLiteral("-"));
    // Keeps the receipt screen from printing by itself and from starting its finish timer.
    receipt.reprint = true;
    const Json *customer = JsonRead::member(d, "customer");
    receipt.customer = customer && customer->is_object() ? JsonRead::text(*customer, "name") : std::nullopt;
    receipt.customerPhone = customer && customer->is_object() ? JsonRead::text(*customer, "phone") : std::nullopt;
    // Left unset when absent, so the receipt screen shows empty text instead of an amount of 0.
    if (JsonRead::isPresent(d, "amount_paid"))
        receipt.cashReceived = JsonRead::realOr(d, "amount_paid", 0);
    if (JsonRead::isPresent(d, "change"))
        receipt.changeGiven = JsonRead::realOr(d, "change", 0);
    co_return receipt;
}

std::optional<SaleReceipt> SalesHistoryPageState::queuedReceipt(const QueuedSale &sale) {
    if (!sale.receipt) {
        deps->ui.showSnack(QStringLiteral("Struk transaksi ini baru dapat dicetak ulang setelah tersinkron."),
                           SnackKind::Error);
        return std::nullopt;
    }
    // A copy, so the receipt stored with the queued sale keeps its own invoice text and flags
    // while this one is marked for the hand-over.
    SaleReceipt handOver = *sale.receipt;
    handOver.invoiceNo = SaleReceipt::queuedInvoiceText();
    handOver.queued = true;
    handOver.reprint = true;
    return handOver;
}
