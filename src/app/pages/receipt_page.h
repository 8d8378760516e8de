#pragma once

#include "core/view_state.h"
#include "models/receipt_lines_model.h"
#include "models/sale_receipt.h"
#include "services/receipt_printer.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class ApiService;
class TillSettings;
class PrintDialog;
class Ui;
class UrlLauncher;

/// The receipt of a finished sale, or of an earlier sale printed again from the history. It shows the
/// receipt as a card, prints it on the receipt printer, LAN or system (by itself after a sale when
/// automatic printing is on), or through the system print dialog as an 80 mm PDF, sends it by WhatsApp,
/// and returns to the catalogue: by the button, 2 s after a print went through, or, after a sale, 10 s
/// after opening when nothing else happened.
///
/// The sale was recorded (or queued) before this screen opened; nothing here can change or lose it. A
/// print that fails or is cancelled leaves both print buttons ready for another try.
class ReceiptPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY changed)
    Q_PROPERTY(bool reprint READ isReprint NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString subheading READ subheading NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY storeChanged)
    Q_PROPERTY(QString shopAddress READ shopAddress NOTIFY storeChanged)
    Q_PROPERTY(QString shopPhone READ shopPhoneText NOTIFY storeChanged)
    Q_PROPERTY(QString invoiceNo READ invoiceNo NOTIFY changed)
    Q_PROPERTY(bool queuedOffline READ isQueuedOffline NOTIFY changed)
    Q_PROPERTY(QString methodText READ methodText NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(QString customerText READ customerText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(ReceiptLinesModel *lines READ lines CONSTANT)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString cashReceivedText READ cashReceivedText NOTIFY changed)
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(bool printing READ isPrinting NOTIFY printingChanged)
    Q_PROPERTY(QString printerButtonText READ printerButtonText NOTIFY changed)
public:
    struct Deps {
        ApiService &api;
        ReceiptPrinter &printer;
        TillSettings &settings;
        PrintDialog &printDialog;
        Ui &ui;
        UrlLauncher &launcher;
    };

    /// For QML, which sets `services`.
    explicit ReceiptPageState(QObject *parent = nullptr);
    explicit ReceiptPageState(const Deps &deps, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps) {
        this->deps.emplace(deps);
        emit changed(); // the printer's way names the print button
    }
    ~ReceiptPageState() override;

    /// The receipt the screen that opened this one handed over.
    [[nodiscard]] SaleReceipt receipt() const { return shown; }
    void setReceipt(const SaleReceipt &receipt);
    /// The screen's arguments as navigation carries them (SaleReceipt::asScreenArguments).
    [[nodiscard]] QVariantMap arguments() const { return shown.asScreenArguments(); }
    void setArguments(const QVariantMap &arguments);

    [[nodiscard]] bool isReprint() const { return shown.reprint; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString subheading() const;
    /// The store name as printed: upper-cased ("MEMUAT..." until the store has answered).
    [[nodiscard]] QString shopName() const { return data.shopName.toUpper(); }
    [[nodiscard]] QString shopAddress() const { return data.shopAddress; }
    /// "Telp: 0812…", empty without a phone.
    [[nodiscard]] QString shopPhoneText() const;
    [[nodiscard]] QString invoiceNo() const { return data.invoiceNo; }
    /// A cash sale kept on this device until it can be sent.
    [[nodiscard]] bool isQueuedOffline() const;
    [[nodiscard]] QString methodText() const { return data.method.toUpper(); }
    [[nodiscard]] bool hasCustomer() const { return data.customer.has_value(); }
    [[nodiscard]] QString customerText() const { return data.customer.value_or(QString()); }
    /// The moment the card was built, "2025-03-07 14:05".
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] ReceiptLinesModel *lines() { return &lineModel; }
    [[nodiscard]] QString subtotalText() const;
    /// "- Rp 2.500"; empty when there is no discount.
    [[nodiscard]] QString discountText() const;
    /// "+ Rp 4.400"; empty when there is no tax.
    [[nodiscard]] QString taxText() const;
    [[nodiscard]] QString totalText() const;
    /// Empty when the money handed over is not known (a reprint of a sale without it).
    [[nodiscard]] QString cashReceivedText() const;
    [[nodiscard]] QString changeText() const;
    [[nodiscard]] bool isPrinting() const { return printing; }
    /// "Printer LAN", or "Printer USB" when the receipt printer is one of the system's.
    [[nodiscard]] QString printerButtonText() const;

    /// What the receipt prints, as it stands now (the store details as far as they have arrived).
    [[nodiscard]] const ReceiptData &receiptData() const { return data; }
    /// The automatic return of a sale's receipt is pending.
    [[nodiscard]] bool isFinishTimerRunning() const { return finishTimer.isActive(); }

    /// Starts the store load and, after a sale, the finish timer; the view calls it once when shown.
    Q_INVOKABLE void start();
    /// "Printer LAN". Ignored while a LAN print runs.
    Q_INVOKABLE void printLan();
    /// "PDF". Ignored while a LAN print runs or the print dialog is open.
    Q_INVOKABLE void printPdf();
    /// "Selesai & Kembali": back to the catalogue. Ignored while a LAN print runs.
    Q_INVOKABLE void finish();
    /// "Kirim WhatsApp": opens WhatsApp with the receipt, to the customer's phone when the sale has one.
    /// The screen then stays, so the cashier can still print or go back.
    Q_INVOKABLE void sendWhatsApp();

    QCoro::Task<> loadStoreInfo();
    /// Shows (and prints with) the store's name, address and phone from the server's `details`.
    void applyStore(const nlohmann::ordered_json &details);
    QCoro::Task<> printReceiptLan();
    QCoro::Task<> printReceiptPdf();

    /// The automatic return after a sale when nothing else happens.
    std::chrono::milliseconds finishDelay{10000};
    /// The return after a print went through.
    std::chrono::milliseconds returnDelay{2000};

signals:
    void changed();
    void storeChanged();
    void printingChanged();

private:
    QCoro::Task<> maybeAutoPrint();
    QCoro::Task<> showPrinterSetupDialog();
    /// Back to the catalogue `returnDelay` after a print went through.
    void autoFinish();
    void finishAndBack();
    void cancelFinishTimer() { finishTimer.stop(); }
    void setPrinting(bool on);
    [[nodiscard]] bool isCash() const;
    /// The screen is still the one the cashier looks at: not returned from.
    [[nodiscard]] bool isShown() const { return !returned; }

    std::optional<Deps> deps;
    SaleReceipt shown;
    ReceiptData data;
    ReceiptLinesModel lineModel;
    QDateTime builtAt;
    bool started = false;
    bool printing = false;
    bool pdfDialogOpen = false;
    bool autoPrintTried = false;
    bool returned = false;
    QTimer finishTimer;
};
