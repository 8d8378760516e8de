#pragma once

#include "core/view_state.h"
#include "core/screens.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Ui;
class ReceiptPrinter;

/// Where the till's LAN receipt printer is entered, tested and stored, or the setup skipped. Closes with
/// true after a save and false after a skip; the back button closes it without a result. Nothing is
/// stored by a test.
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

    QCoro::Task<> testConnection();
    QCoro::Task<> saveAddress();
    QCoro::Task<> sendTestPage();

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
};

namespace PrinterSetupStep {
/// The printer step before the catalogue opens: while no printer is stored and the setup was not skipped,
/// opens the printer setup over `over` and waits until it closes, whatever it answers. False when `over`
/// is no longer the screen on top (the chain must stop), true otherwise.
[[nodiscard]] QCoro::Task<bool> run(ReceiptPrinter &printer, Ui &ui, Screen over);
/// The step as the hook that the start-up and sign-in screens call.
[[nodiscard]] std::function<QCoro::Task<bool>()> hook(ReceiptPrinter &printer, Ui &ui, Screen over);
} // namespace PrinterSetupStep
