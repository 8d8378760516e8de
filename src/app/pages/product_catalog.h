#pragma once

#include "models/category_chips_model.h"
#include "models/product.h"
#include "models/product_index.h"
#include "models/product_list_model.h"
#include "services/scan_to_cart.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ApiService;
class CartService;
class SaleDraft;
class LocalDbService;
class TillSettings;
class Ui;

/// The data side of the catalogue screen: the products as loaded (from the server, or the encrypted cache
/// when the server cannot be reached), the categories, the search, the pins and the best sellers, finding a
/// product by a scanned code, and putting a product into the cart.
///
/// The products are read once per load into `Product` values, each with its lower-cased search text, so a
/// keystroke filters by comparing prepared texts and hands the views a list of positions.
/// One list of products feeds the search, the categories, the pins, the best sellers and the code look-up;
/// they share its index and its models, which is why they stay in one class past 400 lines.
class ProductCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the catalogue screen")
    Q_PROPERTY(ProductCatalog::Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
    Q_PROPERTY(int productCount READ productCount NOTIFY changed)
    Q_PROPERTY(int pinnedLimit READ pinnedLimit NOTIFY changed)
    Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY changed)
    Q_PROPERTY(QString pinnedCountText READ pinnedCountText NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE selectCategory NOTIFY changed)
    Q_PROPERTY(bool showBestSellers READ showBestSellers NOTIFY changed)
    Q_PROPERTY(bool listView READ isListView NOTIFY changed)
    Q_PROPERTY(bool pinnedStripVisible READ isPinnedStripVisible NOTIFY pinnedStripVisibleChanged)
    Q_PROPERTY(bool pinnedSectionShown READ isPinnedSectionShown NOTIFY sectionsChanged)
    Q_PROPERTY(bool bestSellersSectionShown READ isBestSellersSectionShown NOTIFY sectionsChanged)
    Q_PROPERTY(QString emptySearchMessage READ emptySearchMessage NOTIFY searchTextChanged)
    Q_PROPERTY(ProductListModel *products READ filteredModel CONSTANT)
    Q_PROPERTY(ProductListModel *pinned READ pinnedModel CONSTANT)
    Q_PROPERTY(ProductListModel *bestSellers READ bestSellersModel CONSTANT)
    Q_PROPERTY(CategoryChipsModel *categories READ categoriesModel CONSTANT)
public:
    static inline const QString allCategories = QStringLiteral("Semua Kategori");
    static inline const QString noCategory = QStringLiteral("Tanpa Kategori");

    ProductCatalog(ApiService &api, LocalDbService &db, CartService &cart, SaleDraft &draft, TillSettings &settings,
                   Ui &ui, QObject *parent = nullptr);

    /// What the body shows, the first that applies: the loading skeleton, the error card, the products,
    /// no result for the search, or an empty catalogue.
    enum class Phase { Loading, Error, Products, NoResult, Empty };
    Q_ENUM(Phase)
    [[nodiscard]] Phase phase() const;
    [[nodiscard]] bool isLoading() const { return loading; }
    [[nodiscard]] QString errorText() const { return error; }
    [[nodiscard]] bool isOnline() const { return online; }
    void setOnline(bool value);
    [[nodiscard]] int productCount() const { return int(all.size()); }
    [[nodiscard]] int pinnedLimit() const { return limit; }
    [[nodiscard]] int pinnedCount() const { return pinCount; }
    /// "<count>/<limit>", the count held between 0 and the limit.
    [[nodiscard]] QString pinnedCountText() const;
    [[nodiscard]] QString searchText() const { return search; }
    /// Every change of the search text filters at once.
    void setSearchText(const QString &text);
    [[nodiscard]] QString selectedCategory() const { return category; }
    void selectCategory(const QString &name);
    [[nodiscard]] bool showBestSellers() const { return bestSellersShown; }
    [[nodiscard]] bool isListView() const { return listViewOn; }
    [[nodiscard]] bool isPinnedStripVisible() const { return pinnedStripVisible; }
    void setPinnedStripVisible(bool visible);
    [[nodiscard]] bool isPinnedSectionShown() const;
    [[nodiscard]] bool isBestSellersSectionShown() const;
    [[nodiscard]] QString emptySearchMessage() const;

    [[nodiscard]] ProductListModel *filteredModel() { return &filtered; }
    [[nodiscard]] ProductListModel *pinnedModel() { return &pinnedList; }
    [[nodiscard]] ProductListModel *bestSellersModel() { return &bestList; }
    [[nodiscard]] CategoryChipsModel *categoriesModel() { return &chips; }
    [[nodiscard]] const std::vector<Product> &allProducts() const { return all; }
    [[nodiscard]] const std::vector<Product> &bestSellerProducts() const { return best; }

    /// Reads the view preferences ("product_view_mode", "show_best_sellers").
    void readViewSettings();

    /// Loads the products: the server first, the store's cache when that fails. Whether the server
    /// answered is in `lastLoadWasOnline` afterwards.
    QCoro::Task<> loadProducts();
    Q_INVOKABLE void reload() { (void)loadProducts(); }
    [[nodiscard]] bool lastLoadWasOnline() const { return loadedOnline; }
    /// Recomputes the filtered products from the search text and the category; shows the pinned strip.
    void applyFilter();
    Q_INVOKABLE void clearSearch();

    /// Pins or unpins the product at `position` of the loaded list.
    QCoro::Task<> togglePin(int position);
    Q_INVOKABLE void togglePinAt(int position) { (void)togglePin(position); }

    QCoro::Task<> loadBestSellers();
    Q_INVOKABLE void toggleBestSellers();
    Q_INVOKABLE void toggleViewMode();

    /// Finds a product by a scanned or typed code and puts it into the cart.
    QCoro::Task<> handleBarcodeSubmit(QString text);
    Q_INVOKABLE void submitSearch(const QString &text) { (void)handleBarcodeSubmit(text); }

    /// Puts one unit of a product into the cart; false (with a message) when it is sold out or a sale is
    /// in flight.
    bool addToCart(const Product &product);
    Q_INVOKABLE void addProductAt(int position);
    Q_INVOKABLE void addBestSellerAt(int row);

    /// The catalogue's own snack: shown for 1.5 s.
    void showSnack(const QString &message, bool isError = false);

signals:
    void changed();
    void phaseChanged();
    /// The pinned or the best-seller section came or went.
    void sectionsChanged();
    void searchTextChanged();
    void pinnedStripVisibleChanged();
    /// The search field should take the keyboard focus (after a code was handled).
    void focusSearchRequested();
    /// The server said the sign-in has ended while the catalogue was loading.
    void sessionEnded();

private:
    void setProducts(std::vector<Product> products);
    void notePhase();
    void noteSections();
    /// The catalogue's words for what putting a product into the cart came to; true when it was added.
    bool tellAdded(const ScanToCart::Result &added);
    void rebuildPinned();
    QCoro::Task<> writeCache();

    ApiService &api;
    LocalDbService &db;
    TillSettings &settings;
    Ui &ui;
    ScanToCart scanner;

    std::vector<Product> all;
    ProductIndex index;
    std::vector<Product> best;
    ProductListModel filtered{all};
    ProductListModel pinnedList{all};
    ProductListModel bestList{best};
    CategoryChipsModel chips;

    bool loading = true;
    QString error;
    bool online = true;
    bool loadedOnline = false;
    int limit = 3;
    int pinCount = 0;
    QString search;
    QString category = allCategories;
    bool bestSellersShown = true;
    bool listViewOn = false;
    bool pinnedStripVisible = true;
    Phase shownPhase = Phase::Loading;
    // What the view was last told of the sections: a keystroke tells it only when one comes or goes, since
    // every binding on `changed` is evaluated again each time it is sent.
    bool shownPinnedSection = false;
    bool shownBestSellersSection = false;
};
