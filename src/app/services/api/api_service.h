#pragma once

#include "core/util/error_code.h"
#include "core/util/json_readers.h"
#include "models/product.h"
#include "platform/secure_storage.h"
#include "services/api/customer_directory.h"
#include "services/api/device_identity.h"
#include "services/api/http_client.h"
#include "services/api/secure_token_store.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class LocalDbService;
class TillSettings;
class QNetworkAccessManager;

/// The application's only client of the store server. Everything it remembers lives in the settings
/// and the secure storage it is given; the composition root owns the one instance.
/// Endpoint operations return result maps ({"success", "message", "data", ...}, keys in a fixed order)
/// and never throw; a few return a boolean or an optional boolean instead. A failure carries its kind
/// (errorCode).
///
/// One class because every endpoint shares the address, the token and the request limit. Its parts with a
/// job of their own are classes it owns: HttpClient (the transport), DeviceIdentity (the device name),
/// CustomerDirectory (customers at the server or in the offline cache) and SecureTokenStore. Its sources
/// are split by job: api_core.cpp (address, token, store id, terms), api_answers.cpp (reading answers),
/// api_auth.cpp, api_catalog.cpp and api_sales.cpp (the endpoint groups).
class ApiService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.api")
public:
    /// `localDb` answers the customer operations when the server cannot be reached.
    ApiService(TillSettings &settings, SecureStorage &secure, QNetworkAccessManager &network, LocalDbService &localDb,
               QObject *parent = nullptr);
    ~ApiService() override;

    // --- server address ---
    [[nodiscard]] static QString defaultBaseUrl();
    [[nodiscard]] QString getBaseUrl();
    [[nodiscard]] bool hasBaseUrl();
    /// None when the typed address may be stored, otherwise the message to show. Plain http is allowed
    /// only for this computer and private network addresses.
    [[nodiscard]] static std::optional<QString> validateBaseUrl(const QString &address);
    /// The form of a stored address that requests go to: without blanks around it, without trailing
    /// slashes and without a final "/api" (every request path begins with it). getBaseUrl's reader.
    [[nodiscard]] static QString normaliseBaseUrl(const QString &stored);
    /// Stores the address unchanged (the reader normalises it).
    void setBaseUrl(const QString &address);

    // --- token ---
    [[nodiscard]] QCoro::Task<std::optional<QString>> getToken();
    /// A failure of the secure storage reaches the caller (ok false).
    [[nodiscard]] QCoro::Task<Status> saveToken(QString token);
    QCoro::Task<> clearToken();
    /// Start-up check of the stored token: false without a token or on 401; true otherwise, including when
    /// the server cannot be reached.
    [[nodiscard]] QCoro::Task<bool> isTokenValid();

    // --- store id ---
    /// Stores ids above 0; none, 0 or a negative id removes the stored one.
    void saveStoreId(std::optional<qint64> id);
    [[nodiscard]] std::optional<qint64> getStoreId();
    void clearStoreId();

    // --- terms ---
    [[nodiscard]] bool hasAcceptedTerms();
    void setTermsAccepted();

    /// A sentence for the user from an error text (connection problems become one fixed sentence).
    [[nodiscard]] static QString friendlyError(const QString &error);

    // --- sign-in and session ---
    /// Result keys beyond success/message/data: "alreadyLoggedIn", "activeDevice", "lastSeenAt" (another
    /// device holds the session; repeat with force to take it over), "twoFactorRequired", "challenge".
    [[nodiscard]] QCoro::Task<Json> login(QString login, QString password, bool force = false);
    [[nodiscard]] QCoro::Task<Json> verifyTwoFactor(QString challenge, QString code);
    /// Always true: the local sign-out happens whatever the server answers.
    QCoro::Task<bool> logout();
    [[nodiscard]] QCoro::Task<Json> getCurrentUser();
    /// true: signed in; false: the session has ended (401); none: unknown.
    [[nodiscard]] QCoro::Task<std::optional<bool>> checkSession();
    [[nodiscard]] QCoro::Task<std::optional<bool>> heartbeat();

    // --- catalogue, customers, store ---
    [[nodiscard]] QCoro::Task<Json> getProducts();
    /// The catalogue's answer read straight into products: `result` is what getProducts answers without
    /// "data", `products` holds the records of "data" when it succeeded.
    struct ProductListAnswer {
        Json result;
        std::vector<Product> products;
    };
    /// getProducts for a catalogue of any size: no JSON tree of the list is built and the reading happens
    /// off the calling thread.
    [[nodiscard]] QCoro::Task<ProductListAnswer> getProductList();
    [[nodiscard]] QCoro::Task<Json> getBestSellers();
    /// A 401 fails with ErrorCode::SessionEnded, a 404 with ErrorCode::NotFound.
    [[nodiscard]] QCoro::Task<Json> findProductByBarcode(QString barcode);
    [[nodiscard]] QCoro::Task<Json> pinProduct(qint64 productId);
    [[nodiscard]] QCoro::Task<Json> unpinProduct(qint64 productId);
    /// Answers from the local customer cache when no connection to the server could be made.
    [[nodiscard]] QCoro::Task<Json> searchCustomers(QString query);
    /// Saves the customer locally ("offline": true) when no connection to the server could be made.
    [[nodiscard]] QCoro::Task<Json> createCustomer(std::optional<QString> name,
                                                          std::optional<QString> phone,
                                                          std::optional<QString> email,
                                                          std::optional<QString> address);
    /// When the server cannot be reached, answers the details last received for this store, marked
    /// "kept": true.
    [[nodiscard]] QCoro::Task<Json> getStoreInfo();
    /// The details last received for this store; none when none were kept (or they were another store's).
    [[nodiscard]] std::optional<Json> keptStoreDetails();

    // --- sales and cash sessions ---
    /// One line of a sale as the server needs it (taken from a cart line).
    struct SaleLine {
        qint64 productId = 0;
        qint64 quantity = 0;                 // in the chosen unit
        std::optional<qint64> productUnitId; // none for a product without units
        double conversionRate = 1.0;         // base units per chosen unit
    };
    /// The values of one sale, shared by the online checkout and the queued (offline) sale.
    struct Sale {
        QList<SaleLine> lines;
        std::optional<qint64> customerId; // the server's id of the customer; none without one
        QString paymentMethod;            // "cash" or "qris"
        qint64 redeemPoints = 0;
        double amountPaid = 0;
        double discountAmount = 0;
        double subtotal = 0;
        double taxAmount = 0;
        double totalAmount = 0;
        /// Makes a repeated request the same sale on the server; empty: none is sent.
        QString clientReferenceId;
    };
    /// The body of an online checkout (with "offline_customer": null), led by "client_reference_id" when
    /// the sale has one.
    [[nodiscard]] static Json checkoutBody(const Sale &sale);
    /// The body of a sale queued while offline; it is stored and later sent by syncOfflineCheckout.
    [[nodiscard]] static Json queuedSaleBody(const Sale &sale, const QString &clientReferenceId);

    /// A repeat of an earlier `clientReferenceId` is answered (200 instead of 201) with that first sale.
    [[nodiscard]] QCoro::Task<Json> checkout(QList<SaleLine> lines, std::optional<qint64> customerId,
                                                    QString paymentMethod, qint64 redeemPoints,
                                                    double amountPaid, double discountAmount, double subtotal,
                                                    double taxAmount, double totalAmount,
                                                    QString clientReferenceId = {});
    /// Sends a queued sale body unchanged; "data" of a success is the whole answer.
    [[nodiscard]] QCoro::Task<Json> syncOfflineCheckout(Json payload);
    [[nodiscard]] QCoro::Task<Json> checkSaleStatus(QString invoiceNumber);
    /// Success carries "cancelled" (false when the payment had already ended).
    [[nodiscard]] QCoro::Task<Json> cancelQris(QString invoiceNumber);
    [[nodiscard]] QCoro::Task<Json> getSalesHistory();
    [[nodiscard]] QCoro::Task<Json> getSaleDetail(qint64 saleId);
    [[nodiscard]] QCoro::Task<Json> getSalesSummary();
    [[nodiscard]] QCoro::Task<Json> openCashSession(double openingBalance);
    [[nodiscard]] QCoro::Task<Json> closeCashSession(double closingBalance);
    [[nodiscard]] QCoro::Task<Json> getCashSessionSummary();

    // --- request machinery shared by every endpoint (HttpClient's) ---
    using Query = HttpClient::Query;
    using Failure = HttpClient::Failure;
    using Response = HttpClient::Response;
    /// Sends one request to getBaseUrl() + path with the stored token; see HttpClient::send.
    [[nodiscard]] QCoro::Task<Response> send(QByteArray method, QString path, Query query = {},
                                                    std::optional<QByteArray> body = std::nullopt,
                                                    bool withAuth = true);
    [[nodiscard]] static QString pathSegment(const QString &value) { return HttpClient::pathSegment(value); }
    /// Decodes a body as JSON; none when it is not JSON (or nested implausibly deep).
    [[nodiscard]] static std::optional<Json> decode(const QByteArray &body);
    /// {"success": false, "message": "Error jaringan: " + description, "error_code": the code's name}
    [[nodiscard]] static Json networkError(const QString &description, ErrorCode code = ErrorCode::Network);
    /// Where a failed result keeps its kind.
    static constexpr const char *errorCodeKey = "error_code";
    /// The kind of a result's failure: None for a success, Other for a failure that names no kind.
    [[nodiscard]] static ErrorCode errorCode(const Json &result);
    /// The kind of failure a request met: Network or Timeout without an answer, the refusal's kind for an
    /// HTTP error status, None otherwise.
    [[nodiscard]] static ErrorCode codeOf(const Response &response);
    /// Writes a request body: UTF-8, keys in insertion order, reals always with a fraction (10000.0).
    [[nodiscard]] static QByteArray encodeBody(const Json &body);

    static constexpr std::chrono::milliseconds defaultRequestTimeout = HttpClient::defaultRequestTimeout;
    /// The limit for one whole request, reading the token included; defaultRequestTimeout unless changed.
    [[nodiscard]] std::chrono::milliseconds requestTimeout() const { return http.requestTimeout(); }
    void setRequestTimeout(std::chrono::milliseconds timeout) { http.setRequestTimeout(timeout); }

private:
    /// The name this installation signs in with (DeviceIdentity).
    [[nodiscard]] QString deviceName() { return device.deviceName(); }
    /// Stores the token and store id of a successful sign-in; none on success, else the catch-all result.
    [[nodiscard]] QCoro::Task<std::optional<Json>> storeSignIn(Json answer);
    void keepStoreDetails(const Json &details);

    TillSettings &settings;
    LocalDbService &localDb;
    SecureTokenStore tokens;
    HttpClient http;
    DeviceIdentity device;
    CustomerDirectory customers;
};
