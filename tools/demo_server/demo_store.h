#pragma once

#include "json_util.h"
#include "server_options.h"
#include "sqlite_db.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace demo {

/// What a product's picture shows.
struct PictureSpec {
    std::string name;
    std::string color; // "#RRGGBB"
};

/// One unit a product is sold in, as stored.
struct UnitRow {
    std::int64_t id = 0;
    std::string name;
    std::string abbreviation;
    double rate = 1;
    bool isBase = false;
};

/// The signed-in user behind a request's bearer token.
struct SignedIn {
    std::int64_t userId = 0;
    std::int64_t sessionId = 0;
    std::int64_t storeId = 0;
    std::string name;
};

/// The shop's state and rules: accounts and sign-in sessions, catalogue, customers, sales, QRIS payments and
/// cash sessions, kept in one SQLite file. Every operation takes the store's lock, so requests served on
/// several threads see one consistent shop. Operations answer with the HTTP status and JSON body to send.
class DemoStore {
public:
    /// `announce` receives the console lines the operator must see (such as a second-factor code).
    DemoStore(const ServerOptions &options, std::function<void(const std::string &)> announce);

    // Sign-in and session.
    [[nodiscard]] Reply login(const Json &body);
    [[nodiscard]] Reply verifyTwoFactor(const Json &body);
    /// The user of a live token (and a fresh last-seen time), or none for an unknown or ended token.
    [[nodiscard]] std::optional<SignedIn> authenticate(const std::string &token);
    [[nodiscard]] Reply logout(const SignedIn &user);
    [[nodiscard]] Reply me(const SignedIn &user);
    [[nodiscard]] Reply heartbeat(const SignedIn &user);

    // Catalogue and customers. `baseUrl` makes picture addresses absolute ("http://host:port").
    [[nodiscard]] Reply products(const std::string &baseUrl);
    [[nodiscard]] Reply bestSellers(const std::string &baseUrl);
    [[nodiscard]] Reply findByBarcode(const std::optional<std::string> &code, const std::string &baseUrl);
    [[nodiscard]] Reply setPinned(std::int64_t productId, bool pinned);
    [[nodiscard]] Reply searchCustomers(const std::optional<std::string> &query);
    [[nodiscard]] Reply createCustomer(const Json &body);
    [[nodiscard]] Reply storeInfo();

    // Sales and cash sessions.
    [[nodiscard]] Reply checkout(const SignedIn &user, const Json &body, const std::string &baseUrl);
    [[nodiscard]] Reply saleStatus(const std::string &invoice);
    [[nodiscard]] Reply cancelQris(const Json &body);
    [[nodiscard]] Reply salesList();
    [[nodiscard]] Reply saleDetail(std::int64_t saleId);
    [[nodiscard]] Reply salesSummary();
    [[nodiscard]] Reply openCashSession(const SignedIn &user, const Json &body);
    [[nodiscard]] Reply closeCashSession(const SignedIn &user, const Json &body);
    [[nodiscard]] Reply cashSessionSummary(const SignedIn &user);

    // Control (tests and demos): settle a pending QRIS payment as "paid" or "expired".
    [[nodiscard]] Reply settleQrisByControl(const Json &body, const std::string &outcome);
    /// Control: grows or shrinks the catalogue to {"products": N}, as --products does at start.
    [[nodiscard]] Reply resizeCatalogueByControl(const Json &body);
    /// Pays and expires the QRIS payments whose time has come; run periodically.
    void settleDuePayments();

    /// The QRIS text of a QRIS sale, for its QR picture; none for an unknown invoice or a cash sale.
    [[nodiscard]] std::optional<std::string> qrisText(const std::string &invoice);
    /// What the picture of a product shows; none for an unknown product or one without a picture.
    [[nodiscard]] std::optional<PictureSpec> pictureSpec(std::int64_t productId);

private:
    // Helpers below expect the lock to be held.
    [[nodiscard]] Json productJson(Statement &row, const std::string &baseUrl,
                                   const std::vector<UnitRow> &units);
    [[nodiscard]] std::vector<UnitRow> unitsOf(std::int64_t productId);
    /// Resizes the catalogue and forgets the pictures of removed products; a console line tells the outcome.
    [[nodiscard]] std::int64_t resizeCatalogueLocked(std::int64_t products);
    [[nodiscard]] std::string productSelect() const;
    [[nodiscard]] std::int64_t pinnedCount();
    [[nodiscard]] Json customerJson(std::int64_t customerId);
    [[nodiscard]] Json saleJson(std::int64_t saleId, bool withItems);
    [[nodiscard]] Json cashSessionJson(std::int64_t sessionId);
    [[nodiscard]] std::optional<std::int64_t> openCashSessionOf(std::int64_t userId);
    [[nodiscard]] std::int64_t startSession(std::int64_t userId, const std::string &deviceName, bool takeOver,
                                            std::string &token);
    [[nodiscard]] Json userJson(std::int64_t userId);
    void settleDueLocked(std::int64_t now);
    void markPaid(std::int64_t saleId, std::int64_t now);
    void markUnpaid(std::int64_t saleId, const std::string &status);

    ServerOptions options;
    std::function<void(const std::string &)> announce;
    std::mutex mutex;
    Database db;
};

} // namespace demo
