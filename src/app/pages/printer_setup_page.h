#pragma once

#include "core/view_state.h"
#include "core/screens.h"
#include "models/system_printers_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Ui;
class ReceiptPrinter;

/// Where the till's receipt printer is chosen, tested and stored, or the setup skipped: a LAN printer by its
/// address, or one of the system's printers (a USB printer) from a list read on request; and the paper
/// width. Closes with true after a save and false after a skip; the back button closes it without a
/// result. Nothing is stored by a test.
///
/// A test that reached the printer offers a test page: paper comes out, and an attached cash drawer opens.
class PrinterSetupPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool testing READ isTesting NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ isMessageError NOTIFY changed)
    Q_PROPERTY(bool canPrintTestPage READ canPrintTestPage NOTIFY changed)
    Q_PROPERTY(QString exampleText READ exampleText NOTIFY changed)
    Q_PROPERTY(QString connection READ connection WRITE setConnection NOTIFY changed)
    Q_PROPERTY(QString paperWidth READ paperWidth WRITE setPaperWidth NOTIFY changed)
    Q_PROPERTY(QString queue READ queue WRITE setQueue NOTIFY changed)
    Q_PROPERTY(SystemPrintersModel *systemPrinters READ systemPrinters CONSTANT)
    Q_PROPERTY(bool loadingPrinters READ isLoadingPrinters NOTIFY changed)
    Q_PROPERTY(QString printersNote READ printersNote NOTIFY changed)
public:
    struct Deps {
        ReceiptPrinter &printer;
        Ui &ui;
    };

    /// For QML, which sets `services`.
    explicit PrinterSetupPageState(QObject *parent = nullptr);
    PrinterSetupPageState(ReceiptPrinter &printer, Ui &ui, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    /// The address typed; only digits and dots are kept, as the field accepts.
    [[nodiscard]] QString address() const { return addressText; }
    void setAddress(const QString &text);
    /// The port typed; only digits are kept.
    [[nodiscard]] QString port() const { return portText; }
    void setPort(const QString &text);
    [[nodiscard]] bool isBusy() const { return busy; }
    /// The busy work is a connection test (its button shows the progress ring).
    [[nodiscard]] bool isTesting() const { return busy && testRunning; }
    [[nodiscard]] QString message() const { return messageText; }
    [[nodiscard]] bool isMessageError() const { return messageError; }
    /// The last test reached the printer at the address now in the fields.
    [[nodiscard]] bool canPrintTestPage() const;
    /// "Printer uji di komputer ini: 127.0.0.1, port 9100"; empty when no example printer is known.
    [[nodiscard]] QString exampleText() const;

    /// "lan" (an address on the shop's network) or "system" (one of the system's printers).
    [[nodiscard]] QString connection() const { return connectionKind; }
    void setConnection(const QString &kind);
    /// "58" or "80" (mm).
    [[nodiscard]] QString paperWidth() const { return paper; }
    void setPaperWidth(const QString &width);
    /// The system printer chosen; empty for none.
    [[nodiscard]] QString queue() const { return queueName; }
    void setQueue(const QString &name);
    [[nodiscard]] SystemPrintersModel *systemPrinters() { return &printerList; }
    [[nodiscard]] bool isLoadingPrinters() const { return loadingPrinters; }
    /// Why the list is empty ("Belum ada printer di sistem..."), or why it could not be read; empty otherwise.
    [[nodiscard]] QString printersNote() const { return listNote; }

    /// The port every action uses: the field without blanks as a number; 9100 when empty or not a number.
    [[nodiscard]] int portNumber() const;

    /// Fills the fields from the stored printer; the view calls it when shown.
    Q_INVOKABLE void load();
    Q_INVOKABLE void test() { (void)testConnection(); }
    Q_INVOKABLE void save() { (void)saveAddress(); }
    Q_INVOKABLE void skip();
    /// The back button: closes without a result and without storing anything.
    Q_INVOKABLE void back();
    Q_INVOKABLE void printTestPage() { (void)sendTestPage(); }
    /// Puts the example printer's address into the fields.
    Q_INVOKABLE void useExample();
    /// "Muat Ulang": reads the system's printers again.
    Q_INVOKABLE void refreshPrinters() { (void)loadSystemPrinters(); }

    QCoro::Task<> testConnection();
    QCoro::Task<> saveAddress();
    QCoro::Task<> sendTestPage();
    QCoro::Task<> loadSystemPrinters();

    /// The example offered, as `./dev run` names its virtual printer; empty host for none.
    void setExample(const QString &host, int port);

signals:
    void changed();
    void addressChanged();
    void portChanged();

private:
    void setMessage(const QString &text, bool isError);
    void setBusy(bool on, bool test = false);
    /// The address and port ready for use; none (with the message set) when they are not.
    [[nodiscard]] std::optional<QString> checkedAddress();
    /// The chosen system printer; none (with the message set) when none is chosen.
    [[nodiscard]] std::optional<QString> checkedQueue();
    [[nodiscard]] bool isSystem() const { return connectionKind == QLatin1String("system"); }
    /// What the last successful test reached, for the fields as they are now.
    [[nodiscard]] QString currentTarget() const;

    ReceiptPrinter *printer = nullptr;
    Ui *ui = nullptr;
    QString addressText;
    QString portText = QStringLiteral("9100");
    bool busy = false;
    bool testRunning = false;
    QString messageText;
    bool messageError = false;
    QString testedAddress; // "host:port" of the last test that reached a printer
    QString exampleHost;
    int examplePort = 9100;
    QString connectionKind = QStringLiteral("lan");
    QString paper = QStringLiteral("58");
    QString queueName;
    SystemPrintersModel printerList;
    bool loadingPrinters = false;
    bool printersRead = false;
    QString listNote;
};

namespace PrinterSetupStep {
/// The printer step before the catalogue opens: while no printer is stored and the setup was not skipped,
/// opens the printer setup over `over` and waits until it closes, whatever it answers. False when `over`
/// is no longer the screen on top (the chain must stop), true otherwise.
[[nodiscard]] QCoro::Task<bool> run(ReceiptPrinter &printer, Ui &ui, Screen over);
/// The step as the hook that the start-up and sign-in screens call.
[[nodiscard]] std::function<QCoro::Task<bool>()> hook(ReceiptPrinter &printer, Ui &ui, Screen over);
} // namespace PrinterSetupStep
