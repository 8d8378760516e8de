// A till without a window, for the tests that stop the program hard or run two of them on one profile: the
// application's own services and checkout flow on a profile folder that outlives the process, a scripted
// cashier, and one step per run. It waits for "go" on its standard input before the step's first request,
// so a test can stop it before anything was sent, and tells on its standard output what the cashier saw.
// After its step it says "DONE" and stays until its standard input ends, so a kill at any step lands on a
// running till and never on one that had already ended by itself.
//
//   kasir_till_driver PROFILE SERVER signin
//   kasir_till_driver PROFILE SERVER sell online|offline PRODUCTS.json
//   kasir_till_driver PROFILE SERVER sync      (then says how many queued sales cannot be read, and the notice)
#include "dialogs/checkout_controllers.h"
#include "dialogs/failed_sales_controller.h"
#include "main/app_services.h"
#include "models/sale_receipt.h"
#include "flows/checkout_flow.h"
#include "platform/os_services.h"
#include "services/cart_service.h"
#include "services/cash_session_cache.h"
#include "services/preference_keys.h"
#include "services/sync_service.h"
#include "support/fake_ports.h"
#include "support/fake_ui.h"
#include "support/scripted_cashier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
using Json = nlohmann::ordered_json;

// Secrets in a file of the profile, so that the token and the key of the local database survive the
// process as they do in the system keyring. For test profiles only.
class FileSecureStorage : public SecureStorage {
public:
    explicit FileSecureStorage(QString file) : file(std::move(file)) {}
    QCoro::Task<SecretRead> read(QString key) override {
        const QJsonObject all = load();
        if (!all.contains(key))
            co_return std::optional<QString>();
        co_return std::optional<QString>(all.value(key).toString());
    }
    QCoro::Task<Status> write(QString key, QString value) override {
        QJsonObject all = load();
        all.insert(key, value);
        co_return save(all);
    }
    QCoro::Task<Status> remove(QString key) override {
        QJsonObject all = load();
        all.remove(key);
        co_return save(all);
    }

private:
    QJsonObject load() const {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(in.readAll()).object();
    }
    Status save(const QJsonObject &all) const {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(all).toJson()) < 0 || !out.commit())
            return ResultError{QStringLiteral("secrets not written")};
        return {};
    }
    QString file;
};

void say(const std::string &line) {
    std::cout << line << std::endl;
}

void waitForGo() {
    say("READY");
    std::string line;
    while (std::getline(std::cin, line) && line != "go") {
    }
}

int stayUntilReleased(int code) {
    say("DONE");
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return code;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::cerr << "usage: kasir_till_driver PROFILE SERVER signin|sell online|offline PRODUCTS|sync\n";
        return 2;
    }
    const QString profile = args[1];
    const QString command = args[3];
    QDir(profile).mkpath(QStringLiteral("appdata"));

    FakeUi ui;
    ui.stack = {Screen::Products, Screen::Cart};
    ui.drive = [](DialogController &controller) { actAsCashier(controller); };
    AppServices::Ports ports;
    ports.preferences = std::make_unique<Preferences>(profile + QStringLiteral("/prefs.ini"));
    ports.secureStorage = std::make_unique<FileSecureStorage>(profile + QStringLiteral("/secrets.json"));
    auto connectivity = std::make_unique<FakeConnectivity>();
    FakeConnectivity &network = *connectivity;
    ports.connectivity = std::move(connectivity);
    ports.directories = std::make_unique<FixedAppDirectories>(profile + QStringLiteral("/appdata"));
    ports.urlLauncher = std::make_unique<FakeUrlLauncher>();
    ports.lifecycle = std::make_unique<AppLifecycle>();
    ports.audio = std::make_unique<FakeAudioPlayer>();
    ports.camera = std::make_unique<FakeBarcodeCamera>();
    ports.haptics = std::make_unique<FakeHaptics>();
    ports.printDialog = std::make_unique<FakePrintDialog>();
    ports.ui = &ui;
    AppServices services(std::move(ports));
    services.preferences().setString(PrefKeys::baseUrl, args[2]);
    // The limit the matrix gives a till once a fault is over: a busy machine must not turn a slow but
    // normal answer into a failure, and so a retry, that looks like a fault of the till.
    services.api().setRequestTimeout(std::chrono::milliseconds(5000));

    if (command == QLatin1String("signin")) {
        const Json signedIn = QCoro::waitFor(
            services.api().login(QStringLiteral("kasir@demo.test"), QStringLiteral("kasir123"), true));
        say(signedIn.value("success", false) ? "SIGNED IN" : "FAILED " + signedIn.dump());
        return stayUntilReleased(signedIn.value("success", false) ? 0 : 1);
    }

    if (command == QLatin1String("sell") && args.size() >= 6) {
        QFile file(args[5]);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray text = file.readAll();
        for (const Json &product : Json::parse(text.begin(), text.end(), nullptr, false))
            if (const auto addition = CartAddition::fromProduct(product))
                (void)services.cart().addToCart(*addition);
        const bool offline = args[4] == QLatin1String("offline");
        if (offline) {
            network.set({Connectivity::Kind::None});
            services.cashSession().markOpen(); // seen open online before the connection went
        }
        CheckoutFlow flow(CheckoutFlow::Deps{services.api(), services.cart(), services.saleDraft(),
                                             services.cashSession(), services.connectivity(), services.sound(),
                                             services.haptics(), ui});
        waitForGo();
        QCoro::waitFor(flow.showPaymentMethodSheet());
        for (auto it = ui.navigations.rbegin(); it != ui.navigations.rend(); ++it)
            if (it->target == "ReceiptPage") {
                const SaleReceipt receipt = SaleReceipt::fromScreenArguments(it->arguments).value_or(SaleReceipt{});
                say((receipt.queued ? "TOLD queued " : "TOLD recorded ") + receipt.invoiceNo.toStdString());
                return stayUntilReleased(0);
            }
        QStringList told;
        for (const DialogRequest &question : ui.questions)
            told << question.arguments.value(QStringLiteral("message")).toString();
        told << ui.snackTexts();
        told.removeAll(QString());
        say("TOLD failed " + told.join(QStringLiteral(" | ")).toStdString());
        return stayUntilReleased(0);
    }

    if (command == QLatin1String("sync")) {
        waitForGo();
        const auto run = QCoro::waitFor(services.sync().syncPendingSales());
        say(run.ok() ? "SENT " + std::to_string(run.value()) : "FAILED " + run.error().toStdString());
        // What the failed-sales dialog would say of sales this device can no longer read.
        const auto unreadable = QCoro::waitFor(services.sync().unreadableCount());
        say("UNREADABLE " + std::to_string(unreadable.ok() ? unreadable.value() : -1));
        FailedSalesController dialog(services.localDb(), {}, unreadable.ok() ? unreadable.value() : 0);
        say("NOTICE " + dialog.unreadableText().toStdString());
        return stayUntilReleased(0);
    }
    std::cerr << "unknown command\n";
    return 2;
}
