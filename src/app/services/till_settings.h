#pragma once

#include "services/printing/escpos_receipt.h"

#include <QObject>
#include <QString>
#include <optional>

class Preferences;

/// Everything the till remembers between runs in the preference store, typed, with its default and a
/// change signal per value. The composition root builds the one instance over the store; nothing else knows
/// a preference key or a stored format (shops have these files on disk, so keys and formats never change).
///
/// Values are read from the store on every call rather than copied: the store stays the only truth, so a
/// write made under the key by an older part (or a test preparing a profile) is seen at once. A signal fires
/// only when a write really changes what the getter answers.
class TillSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool termsAccepted READ termsAccepted NOTIFY termsAcceptedChanged)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY baseUrlChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString cashierName READ cashierName WRITE setCashierName NOTIFY cashierNameChanged)
    Q_PROPERTY(bool setupChecklistShown READ setupChecklistShown WRITE setSetupChecklistShown
                   NOTIFY setupChecklistShownChanged)
    Q_PROPERTY(bool firstSaleDone READ firstSaleDone NOTIFY firstSaleDoneChanged)
    Q_PROPERTY(bool productListView READ productListView WRITE setProductListView NOTIFY productListViewChanged)
    Q_PROPERTY(bool bestSellersShown READ bestSellersShown WRITE setBestSellersShown NOTIFY bestSellersShownChanged)
    Q_PROPERTY(PrinterConnection printerConnection READ printerConnection NOTIFY printerConnectionChanged)
    Q_PROPERTY(int printerPort READ printerPort NOTIFY printerPortChanged)
    Q_PROPERTY(bool printerSetupSkipped READ printerSetupSkipped WRITE setPrinterSetupSkipped
                   NOTIFY printerSetupSkippedChanged)
    Q_PROPERTY(bool autoPrint READ autoPrint WRITE setAutoPrint NOTIFY autoPrintChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(bool cashSessionOpen READ cashSessionOpen NOTIFY cashSessionOpenChanged)
public:
    /// How a receipt reaches the printer.
    enum class PrinterConnection { Lan, System };
    Q_ENUM(PrinterConnection)

    static constexpr int defaultPrinterPort = 9100;

    explicit TillSettings(Preferences &store, QObject *parent = nullptr);

    // --- the store server ---
    /// The server of a till nobody pointed elsewhere (a build setting).
    [[nodiscard]] static QString defaultBaseUrl();
    /// The address as typed when it was stored, else defaultBaseUrl().
    [[nodiscard]] QString baseUrl() const;
    [[nodiscard]] bool hasBaseUrl() const;
    /// Stored unchanged and written to disk at once.
    void setBaseUrl(const QString &address);
    /// The store this device signed in to; none unless a whole number above 0 is stored.
    [[nodiscard]] std::optional<qint64> storeId() const;
    /// Keeps ids above 0 (as text, so ids beyond int survive); anything else removes the stored one.
    void setStoreId(std::optional<qint64> id);
    /// The store's details last heard from the server, as the JSON text they were kept in; none when absent.
    [[nodiscard]] std::optional<QString> storeDetails() const;
    void setStoreDetails(const QString &json);
    /// Forgets the store id and its kept details (a sign-out).
    void forgetStore();
    [[nodiscard]] bool termsAccepted() const;
    void setTermsAccepted(bool accepted);
    /// This installation's name towards the server; empty until one is made.
    [[nodiscard]] QString deviceName() const;
    void setDeviceName(const QString &name);
    /// The bearer token an older version kept in plain text; only read to move it to the secure storage,
    /// so it is neither a property nor logged.
    [[nodiscard]] std::optional<QString> legacyAuthToken() const;
    void forgetLegacyAuthToken();

    // --- the screens ---
    /// The theme's stored name ("light", "dark", "system"); empty when never chosen.
    [[nodiscard]] QString themeMode() const;
    void setThemeMode(const QString &name);
    /// The name of the cashier last signed in; empty when unknown.
    [[nodiscard]] QString cashierName() const;
    void setCashierName(const QString &name);
    [[nodiscard]] bool setupChecklistShown() const;
    void setSetupChecklistShown(bool shown);
    [[nodiscard]] bool firstSaleDone() const;
    /// Only ever becomes true: the first sale on this device has been made.
    void markFirstSaleDone();
    /// The catalogue as a list (true) or as a grid (false).
    [[nodiscard]] bool productListView() const;
    void setProductListView(bool list);
    [[nodiscard]] bool bestSellersShown() const;
    void setBestSellersShown(bool shown);

    // --- the printer ---
    [[nodiscard]] PrinterConnection printerConnection() const;
    void setPrinterConnection(PrinterConnection connection);
    /// The LAN printer's address as stored; none when absent.
    [[nodiscard]] std::optional<QString> printerHost() const;
    void setPrinterHost(const QString &host);
    [[nodiscard]] int printerPort() const;
    void setPrinterPort(int port);
    /// The system printer's name as stored; none when absent.
    [[nodiscard]] std::optional<QString> printerQueue() const;
    void setPrinterQueue(const QString &queue);
    /// 58 mm unless 80 mm was chosen.
    [[nodiscard]] PaperWidth paperWidth() const;
    void setPaperWidth(PaperWidth paper);
    [[nodiscard]] bool printerSetupSkipped() const;
    void setPrinterSetupSkipped(bool skipped);
    /// The receipt prints by itself after a payment.
    [[nodiscard]] bool autoPrint() const;
    void setAutoPrint(bool on);

    // --- sounds ---
    [[nodiscard]] bool soundEnabled() const;
    void setSoundEnabled(bool on);

    // --- the cash session as this device last saw it ---
    [[nodiscard]] bool cashSessionOpen() const;
    /// The opening balance when this device opened the session; none otherwise.
    [[nodiscard]] std::optional<double> cashSessionOpeningBalance() const;
    /// Marks the session open, and keeps its opening balance when given.
    void rememberCashSessionOpen(std::optional<double> openingBalance = std::nullopt);
    /// Forgets the open session and its opening balance.
    void forgetCashSession();

signals:
    void termsAcceptedChanged();
    void baseUrlChanged();
    void storeIdChanged();
    void storeDetailsChanged();
    void deviceNameChanged();
    void themeModeChanged();
    void cashierNameChanged();
    void setupChecklistShownChanged();
    void firstSaleDoneChanged();
    void productListViewChanged();
    void bestSellersShownChanged();
    void printerConnectionChanged();
    void printerHostChanged();
    void printerPortChanged();
    void printerQueueChanged();
    void paperWidthChanged();
    void printerSetupSkippedChanged();
    void autoPrintChanged();
    void soundEnabledChanged();
    void cashSessionOpenChanged();
    void cashSessionOpeningBalanceChanged();

private:
    /// Runs `write`, then emits `signal` when `read` answers differently than before it.
    template <typename Read, typename Write>
    void changeThrough(Read read, Write write, void (TillSettings::*signal)());

    Preferences &store;
};
