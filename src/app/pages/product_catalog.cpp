/*
 * Keeps one list of products, `all`, and derives from it what the catalogue screen shows. A load
 * replaces the list through setProducts, which rebuilds the index, the category chips, the pinned
 * rows and the filtered rows; a search or a new category only filters again. The list models
 * receive positions in `all` or `best`, so a list must be in place before its rows are set.
 * `changed` also drives notePhase and noteSections, so the state they read has to be final before
 * it is emitted. Server and database calls are coroutines, and the list may have been replaced by
 * the time one resumes.
 */
#include "pages/product_catalog.h"

#include "core/logging.h"
#include "core/util/json_readers.h"
#include "core/util/memory.h"
#include "core/ui.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"
#include "services/local_db_service.h"
#include "services/till_settings.h"
#include "services/sale_draft.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

namespace {
using Json = Product::Json;

QString messageOr(const Json &result, const QString &fallback) {
    const auto message = JsonRead::text(result, "message");
    return message && !message->isEmpty() ? *message : fallback;
}

std::vector<Product> productsOf(const Json &list) {
    std::vector<Product> products;
    if (!list.is_array())
        return products;
    products.reserve(list.size());
    for (const Json &record : list) {
        if (auto product = Product::fromJson(record))
            products.push_back(std::move(*product));
    }
    return products;
}
} // namespace

ProductCatalog::ProductCatalog(ApiService &api, LocalDbService &db, CartService &cart, SaleDraft &draft,
                               TillSettings &settings, Ui &ui, QObject *parent)
    : QObject(parent), api(api), db(db), settings(settings), ui(ui), scanner(api, cart, draft) {
    chips.setNames({allCategories});
    chips.setSelected(allCategories);
    // The remembered states are taken before the connections are made, so the first signal is
    // compared with what a view reads now: Phase::Loading, since `loading` starts true, and both
    // sections hidden.
    shownPhase = phase();
    shownPinnedSection = isPinnedSectionShown();
    shownBestSellersSection = isBestSellersSectionShown();
    connect(this, &ProductCatalog::changed, this, &ProductCatalog::notePhase);
    connect(this, &ProductCatalog::changed, this, &ProductCatalog::noteSections);
    connect(this, &ProductCatalog::searchTextChanged, this, &ProductCatalog::noteSections);
    connect(this, &ProductCatalog::searchTextChanged, this, &ProductCatalog::notePhase);
    // A search sends searchTextChanged before it filters, so the phase is looked at again once the
    // filtered model has been reset with new rows.
    connect(&filtered, &QAbstractItemModel::modelReset, this, &ProductCatalog::notePhase);
}

// The order of the tests is the precedence: an error hides products still held from an earlier
// load. With no rows and no search text the answer is Empty, which includes a selected category
// that holds nothing.
ProductCatalog::Phase ProductCatalog::phase() const {
    if (loading)
        return Phase::Loading;
    if (!error.isEmpty())
        return Phase::Error;
    if (filtered.rowCount() > 0)
        return Phase::Products;
    return search.isEmpty() ? Phase::Empty : Phase::NoResult;
}

void ProductCatalog::notePhase() {
    const Phase now = phase();
    if (now == shownPhase)
        return;
    shownPhase = now;
    emit phaseChanged();
}

void ProductCatalog::noteSections() {
    const bool pinnedNow = isPinnedSectionShown();
    const bool bestSellersNow = isBestSellersSectionShown();
    if (pinnedNow == shownPinnedSection && bestSellersNow == shownBestSellersSection)
        return;
    shownPinnedSection = pinnedNow;
    shownBestSellersSection = bestSellersNow;
    emit sectionsChanged();
}

void ProductCatalog::setOnline(bool value) {
    if (online == value)
        return;
    online = value;
    emit changed();
}

QString ProductCatalog::pinnedCountText() const {
    // With a limit of 3, a count of 5 reads 3/3 and a count of -1 reads 0/3. The inner max keeps
    // the upper bound from going below 0, because std::clamp is undefined when its bounds are
    // reversed.
    return QStringLiteral("%1/%2").arg(std::clamp(pinCount, 0, std::max(limit, 0))).arg(limit);
}

void ProductCatalog::setSearchText(const QString &text) {
    if (text == search)
        return;
    search = text;
    emit searchTextChanged();
    applyFilter();
}

void ProductCatalog::selectCategory(const QString &name) {
    if (name == category)
        return;
    category = name;
    chips.setSelected(name);
    applyFilter();
    emit changed();
}

void ProductCatalog::setPinnedStripVisible(bool visible) {
    if (visible == pinnedStripVisible)
        return;
    pinnedStripVisible = visible;
    emit pinnedStripVisibleChanged();
}

// The section belongs to the unfiltered view: search text or a chosen category hides it, while
// spaces alone do not, as the text is trimmed first.
bool ProductCatalog::isPinnedSectionShown() const {
    return !loading && pinnedList.rowCount() > 0 && search.trimmed().isEmpty() && category == allCategories;
}

bool ProductCatalog::isBestSellersSectionShown() const {
    return !loading && bestSellersShown && !best.empty() && search.trimmed().isEmpty() && category == allCategories;
}

QString ProductCatalog::emptySearchMessage() const {
    return QStringLiteral("Tidak ada hasil untuk \"%1\". Coba kata kunci lain.").arg(search);
}

void ProductCatalog::readViewSettings() {
    listViewOn = settings.productListView();
    bestSellersShown = settings.bestSellersShown();
    emit changed();
}

QCoro::Task<> ProductCatalog::loadProducts() {
    // Becomes null if the catalogue is destroyed while the coroutine waits, so it is checked after
    // a wait before members are touched again.
    QPointer<ProductCatalog> self(this);
    loading = true;
    error.clear();
    emit changed();

    timingMark("catalogue: load started");
    ApiService::ProductListAnswer answer = co_await api.getProductList();
    if (!self)
        co_return;
    timingMark("catalogue: server answered");
    const Json &result = answer.result;
    const auto storeId = api.getStoreId();

    if (JsonRead::isTrue(result, "success")) {
        loadedOnline = true;
        db.products().dropReadAhead();
        // Counted before the products are moved away below; it stands in for the count when the
        // answer carries no pinned_count.
        const int pinnedInList =
            int(std::count_if(answer.products.begin(), answer.products.end(), [](const Product &p) { return p.pinned; }));
        if (const auto value = JsonRead::integer(result, "pinned_limit"))
            limit = int(*value);
        pinCount = int(JsonRead::integer(result, "pinned_count").value_or(pinnedInList));
        // Cleared before setProducts, whose `changed` makes notePhase read it; left true, the
        // phase would stay Loading.
        loading = false;
        setProducts(std::move(answer.products));
        if (storeId) {
            // A cache that cannot be written only means no offline catalogue; the screen goes on.
            if (const Status saved = co_await db.saveProductsToCache(all, *storeId); !saved)
                qCWarning(lcCatalog).noquote() << "product cache not written:" << saved.error();
            if (!self)
                co_return;
        }
        releaseFreedMemory();
        if (bestSellersShown)
            co_await loadBestSellers();
        co_return;
    }

    loadedOnline = false;
    if (ApiService::errorCode(result) == ErrorCode::SessionEnded) {
        db.products().dropReadAhead();
        // Not a missing connection: the cached catalogue would only hide that the cashier must sign in again.
        loading = false;
        emit changed();
        emit sessionEnded();
        co_return;
    }
    // Stays empty when there is no store id, when the read fails or when the cache holds nothing;
    // all three end in the error below.
    std::vector<Product> cached;
    if (storeId) {
        auto read = co_await db.getCachedProductValues(*storeId);
        if (!self)
            co_return;
        if (read)
            cached = std::move(read).value();
        timingMark("catalogue: cache read");
    }
    if (!cached.empty()) {
        // There are no server figures here: the count comes from the cached pins, and the limit
        // stays at its last value, 3 if the server has not given one yet.
        pinCount = int(std::count_if(cached.begin(), cached.end(), [](const Product &p) { return p.pinned; }));
        loading = false;
        setProducts(std::move(cached));
        timingMark("catalogue: products set");
        releaseFreedMemory();
        showSnack(QStringLiteral("Mode Offline: Menampilkan data produk lokal."));
        co_return;
    }
    error = messageOr(result, QStringLiteral("Gagal memuat produk & tidak ada cache"));
    loading = false;
    emit changed();
}

// The index is built from `all` and the chip names from the index, so the order of these steps
// matters. The selected category is carried over a reload even when the new list no longer has it.
void ProductCatalog::setProducts(std::vector<Product> products) {
    all = std::move(products);
    index.rebuild(all);
    chips.setNames(index.categoryNames());
    chips.setSelected(category);
    rebuildPinned();
    applyFilter();
    emit changed();
}

void ProductCatalog::applyFilter() {
    setPinnedStripVisible(true);
    filtered.updateRows(index.filter(search, category));
}

void ProductCatalog::clearSearch() {
    setSearchText(QString());
}

void ProductCatalog::rebuildPinned() {
    std::vector<int> rows;
    for (int i = 0, n = int(all.size()); i < n; ++i) {
        if (all[size_t(i)].pinned)
            rows.push_back(i);
    }
    // Newest pin first; equal times keep their order in the list. Rows 2, 5 and 7 pinned at 100,
    // 300 and 100 come out as 5, 2, 7.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](int a, int b) { return all[size_t(a)].pinnedAtMs > all[size_t(b)].pinnedAtMs; });
    pinnedList.setRows(std::move(rows));
}

// `position` counts in `all`, not in the rows on screen, and one outside the list is ignored
// without a message. The pin changes locally only after the server has confirmed it, so a refusal
// leaves nothing to undo.
QCoro::Task<> ProductCatalog::togglePin(int position) {
    if (position < 0 || size_t(position) >= all.size())
        co_return;
    if (!online) {
        showSnack(QStringLiteral("Pin hanya bisa diubah saat online."), true);
        co_return;
    }
    QPointer<ProductCatalog> self(this);
    // Copied out before the wait, since a reload meanwhile may replace `all` and make `position`
    // and references into it stale.
    const bool wasPinned = all[size_t(position)].pinned;
    const auto id = all[size_t(position)].id;
    const qint64 productId = id.value_or(0);
    // Two awaits rather than one over a conditional: GCC 12 mishandles a task temporary chosen inside
    // a co_await expression.
    Json result;
    if (wasPinned)
        result = co_await api.unpinProduct(productId);
    else
        result = co_await api.pinProduct(productId);
    if (!self)
        co_return;
    if (!JsonRead::isTrue(result, "success")) {
        showSnack(messageOr(result, QStringLiteral("Gagal mengubah pinned.")), true);
        co_return;
    }
    // The list may have been reloaded meanwhile: find the product again by its id.
    auto found = std::find_if(all.begin(), all.end(), [&id](const Product &p) { return p.id == id; });
    if (found != all.end()) {
        Product &product = *found;
        Json record = product.record();
        const QDateTime now = QDateTime::currentDateTime();
        if (record.is_object()) {
            record["is_pinned"] = !wasPinned;
            record["pinned_at"] = wasPinned ? Json(nullptr) : Json(now.toString(Qt::ISODateWithMs).toStdString());
            // The replace handler puts a substitute character in place of invalid UTF-8, where the
            // default handler would throw.
            const std::string compact = record.dump(-1, ' ', false, Json::error_handler_t::replace);
            if (auto updated = Product::fromText(QByteArray(compact.data(), qsizetype(compact.size()))))
                product = std::move(*updated);
        }
        // Set directly as well, so the pin holds even if the record was not an object or could not
        // be read back.
        product.pinned = !wasPinned;
        product.pinnedAtMs = wasPinned ? 0 : now.toMSecsSinceEpoch();
        const int changedPosition = int(found - all.begin());
        filtered.productChanged(changedPosition);
        rebuildPinned();
    }
    if (const auto value = JsonRead::integer(result, "pinned_count"))
        pinCount = int(*value);
    if (const auto value = JsonRead::integer(result, "pinned_limit"))
        limit = int(*value);
    emit changed();
    showSnack(wasPinned ? QStringLiteral("Produk dilepas dari Pinned Saya.")
                        : QStringLiteral("Produk ditambahkan ke Pinned Saya."));
    co_await writeCache();
}

QCoro::Task<> ProductCatalog::writeCache() {
    const auto storeId = api.getStoreId();
    if (!storeId)
        co_return;
    if (const Status saved = co_await db.saveProductsToCache(all, *storeId); !saved)
        qCWarning(lcCatalog).noquote() << "product cache not written:" << saved.error();
}

// A failed answer leaves the earlier best sellers in place, while a successful one without data
// falls back to an empty array and clears them.
QCoro::Task<> ProductCatalog::loadBestSellers() {
    QPointer<ProductCatalog> self(this);
    const Json result = co_await api.getBestSellers();
    if (!self || !JsonRead::isTrue(result, "success"))
        co_return;
    const Json list = JsonRead::valueOr(result, "data", Json::array());
    std::vector<Product> products = productsOf(list);
    std::vector<qint64> sold;
    if (list.is_array()) {
        for (const Json &record : list) {
            if (record.is_object())
                sold.push_back(JsonRead::truncated(record, "sold_quantity").value_or(0));
        }
    }
    best = std::move(products);
    // The best sellers keep the order of the answer, so the rows are simply 0, 1, 2 and so on, and
    // a row number on screen is also the position in `best`.
    std::vector<int> rows(best.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    bestList.setRows(std::move(rows));
    bestList.setSoldQuantities(std::move(sold));
    emit changed();
}

// The list is kept while hidden, so showing it again fetches only when it is still empty and the
// catalogue is online.
void ProductCatalog::toggleBestSellers() {
    bestSellersShown = !bestSellersShown;
    settings.setBestSellersShown(bestSellersShown);
    emit changed();
    if (bestSellersShown && best.empty() && online)
        (void)loadBestSellers();
}

void ProductCatalog::toggleViewMode() {
    listViewOn = !listViewOn;
    settings.setProductListView(listViewOn);
    emit changed();
}

QCoro::Task<> ProductCatalog::handleBarcodeSubmit(QString text) {
    if (text.trimmed().isEmpty())
        co_return;
    QPointer<ProductCatalog> self(this);
    // Only a code this catalogue does not hold goes to the server, and only then is the wait worth saying.
    const ProductCode wanted(text.trimmed());
    const auto local = std::find_if(all.begin(), all.end(), [&wanted](const Product &p) { return p.matches(wanted); });
    ScanToCart::Result added;
    if (local != all.end()) {
        // No wait lies between the search and this use, so a reload cannot have invalidated
        // `local`.
        added = scanner.addRecord(local->record(), ScanToCart::Reading::Lenient);
    } else {
        showSnack(QStringLiteral("Mencari barcode di server..."));
        added = co_await scanner.addByCode(text, ScanToCart::Reading::Lenient);
        if (!self)
            co_return;
    }
    using Outcome = ScanToCart::Outcome;
    if (added.outcome == Outcome::NotFound || added.outcome == Outcome::SessionExpired ||
        added.outcome == Outcome::NotAProduct) {
        // The search text stays, so a mistyped code can be corrected.
        showSnack(QStringLiteral("Produk dengan barcode %1 tidak ditemukan.").arg(text), true);
        co_return;
    }
    tellAdded(added);
    // Busy keeps the text too, so the code can be submitted again. The remaining outcomes, a
    // sold-out product included, count as handled and clear it.
    if (added.outcome == Outcome::Busy)
        co_return;
    // Cleared here rather than through clearSearch, which would send nothing if the search was
    // already empty.
    search.clear();
    emit searchTextChanged();
    applyFilter();
    emit changed();
    emit focusSearchRequested();
}

// handleBarcodeSubmit words NotFound, NotAProduct and SessionExpired itself, so those cases serve
// addToCart. An outcome without a case gives false and no message.
bool ProductCatalog::tellAdded(const ScanToCart::Result &added) {
    switch (added.outcome) {
    case ScanToCart::Outcome::Added:
        showSnack(QStringLiteral("%1 ditambahkan").arg(added.name));
        return true;
    case ScanToCart::Outcome::Busy:
        showSnack(SaleDraft::inFlightText(), true);
        return false;
    case ScanToCart::Outcome::OutOfStock:
        showSnack(QStringLiteral("Stok \"%1\" habis").arg(added.name), true);
        return false;
    case ScanToCart::Outcome::NotEnoughStock:
        showSnack(QStringLiteral("Stok \"%1\" tidak mencukupi").arg(added.name), true);
        return false;
    case ScanToCart::Outcome::Incomplete:
    case ScanToCart::Outcome::NotAProduct:
    case ScanToCart::Outcome::NotFound:
    case ScanToCart::Outcome::SessionExpired:
        showSnack(QStringLiteral("Produk \"%1\" tidak dapat ditambahkan.").arg(added.name), true);
        return false;
    }
    return false;
}

bool ProductCatalog::addToCart(const Product &product) {
    return tellAdded(scanner.addRecord(product.record(), ScanToCart::Reading::Lenient));
}

void ProductCatalog::addProductAt(int position) {
    if (position >= 0 && size_t(position) < all.size())
        addToCart(all[size_t(position)]);
}

void ProductCatalog::addBestSellerAt(int row) {
    if (row >= 0 && size_t(row) < best.size())
        addToCart(best[size_t(row)]);
}

void ProductCatalog::showSnack(const QString &message, bool isError) {
    ui.showSnack(message, isError ? SnackKind::Error : SnackKind::Normal, 1500);
}
