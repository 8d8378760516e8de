// Screens and dialogs as the cashier meets them: the application root with its real QML and its real Ui,
// in light and dark, on a wide and a narrow window, read through positions, colours and accessible names.
#include "core/theme/app_colors.h"
#include "dialogs/cash_session_controller.h"
#include "dialogs/checkout_controllers.h"
#include "dialogs/customer_controllers.h"
#include "main/app_entry.h"
#include "main/app_services.h"
#include "main/qml_ui.h"
#include "platform/os_services.h"
#include "services/preference_keys.h"
#include "services/theme_service.h"
#include "support/accessible_view.h"
#include "support/addresses.h"
#include "support/fake_ports.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {
using Role = QAccessible::Role;

struct Look {
    bool dark;
    QSize size;
};
std::string lookName(const Look &look) {
    return std::string(look.dark ? "dark" : "light") + " " + std::to_string(look.size.width()) + "x" +
           std::to_string(look.size.height());
}
const QSize wide(1280, 720);
const QSize narrow(400, 800);
const std::vector<Look> everyLook = {{false, wide}, {true, wide}, {false, narrow}, {true, narrow}};

// The application root on a window of one size and theme, with the real QML Ui; nothing reaches a server
// unless a test points the address somewhere.
class Views {
public:
    explicit Views(const Look &look, const QString &baseUrl = QString::fromStdString(closedPortUrl())) {
        QAccessible::setActive(true);
        AppServices::Ports ports;
        ports.preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        ports.secureStorage = std::make_unique<MemorySecureStorage>();
        ports.connectivity = std::make_unique<FakeConnectivity>();
        ports.directories = std::make_unique<FixedAppDirectories>(dir.path());
        services = std::make_unique<AppServices>(std::move(ports));
        services->preferences().setBool(PrefKeys::termsAccepted, true);
        services->preferences().setString(PrefKeys::baseUrl, baseUrl);
        services->attachTo(engine);
        const QString data = QStringLiteral(KASIR_BIN_DIR "/data");
        QCoro::waitFor(KasirApp::prepare(*services, data, {}));
        QCoro::waitFor(services->theme().setMode(look.dark ? ThemeService::Mode::Dark : ThemeService::Mode::Light));
        engine.addImportPath(data);
        window.resize(look.size);
        QQmlComponent component(&engine);
        component.setData(KasirApp::rootQml(), QUrl::fromLocalFile(data + "/root.qml"));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(look.size));
        window.show();
        window.requestActivate();
        // The start-up decision runs first; the screen under test replaces what it chose.
        waitUntil([this] { return services->qmlUi()->currentScreen() != Screen::Boot; }, 3000);
    }
    ~Views() {
        for (QObject *popup : root ? root->window()->contentItem()->findChildren<QObject *>() : QList<QObject *>())
            if (popup->inherits("QQuickPopup") && popup->property("visible").toBool())
                QMetaObject::invokeMethod(popup, "close");
        for (auto &question : questions)
            QCoro::waitFor(std::move(question));
        root.reset();
    }

    /// A key pressed and released as a person does it: 150 ms after the last by the events' clock, slower
    /// than a hand scanner's burst, so the application's key handling takes it as typing.
    void key(int code, const QString &text = {}) {
        static quint64 clock = 2'000'000'000;
        clock += 150;
        QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
        down.setTimestamp(clock);
        QCoreApplication::sendEvent(&window, &down);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
        up.setTimestamp(clock + 60);
        QCoreApplication::sendEvent(&window, &up);
    }

    void open(Screen screen) {
        services->qmlUi()->clearAndOpen(screen, {});
        waitUntil([&] { return services->qmlUi()->currentScreen() == screen; }, 3000);
        settle();
    }
    /// Opens a dialog on top, as the C++ logic asks it; it is closed when the test ends.
    void ask(DialogKind kind, std::shared_ptr<DialogController> controller = nullptr, QVariantMap arguments = {}) {
        DialogRequest request;
        request.kind = kind;
        request.controller = std::move(controller);
        request.arguments = std::move(arguments);
        questions.push_back(services->qmlUi()->ask(std::move(request)));
        waitUntil([this] { return !view.reachable().isEmpty() && services->qmlUi()->isDialogOpen() && dialogOpened(); });
        settle();
    }
    // Lets transitions and layouts finish (a dialog fades in over 150 ms).
    void settle() {
        for (int i = 0; i < 3; ++i)
            QTest::qWait(120);
    }
    [[nodiscard]] bool dialogOpened() const {
        for (QObject *object : window.contentItem()->findChildren<QObject *>())
            if (object->inherits("QQuickPopup") && object->property("opened").toBool())
                return true;
        return false;
    }

    [[nodiscard]] QQuickItem *button(const QString &name) const { return view.find(Role::Button, name); }
    [[nodiscard]] QQuickItem *byName(const char *objectName) const {
        for (QQuickItem *item : view.reachable())
            if (item->objectName() == QLatin1String(objectName))
                return item;
        return nullptr;
    }
    static QRectF sceneRect(QQuickItem *item) {
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

    QTemporaryDir dir;
    std::unique_ptr<AppServices> services;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    View view{window};
    std::vector<QCoro::Task<std::optional<QVariant>>> questions;
};

class EveryLook : public ::testing::TestWithParam<Look> {};

// "Buka Kasir Sekarang" first, "Tutup" last, read from the left.
TEST_P(EveryLook, theCheckoutErrorOffersToOpenASessionFirstAndClosesLast) {
    Views views(GetParam());
    views.open(Screen::Cart);
    views.ask(DialogKind::CheckoutError,
              nullptr, {{"message", "Tidak ada sesi kasir yang aktif."}, {"offerOpenSession", true}});
    QQuickItem *open = views.button("Buka Kasir Sekarang");
    QQuickItem *close = views.button("Tutup");
    ASSERT_NE(open, nullptr) << views.view.describe();
    ASSERT_NE(close, nullptr) << views.view.describe();
    EXPECT_LT(Views::sceneRect(open).right(), Views::sceneRect(close).left());
    EXPECT_DOUBLE_EQ(Views::sceneRect(open).center().y(), Views::sceneRect(close).center().y());
}

// The catalogue's "Sesi Kasir": "Buka Kasir" in the success colour, "Tutup Kasir" in the danger colour.
TEST_P(EveryLook, theCashSessionDialogOpensInTheSuccessColourAndClosesInTheDangerColour) {
    Views views(GetParam());
    views.open(Screen::Products);
    views.ask(DialogKind::CashSession, std::make_shared<CashSessionController>(views.services->ui()));
    QQuickItem *open = views.button("Buka Kasir");
    QQuickItem *close = views.button("Tutup Kasir");
    ASSERT_NE(open, nullptr) << views.view.describe();
    ASSERT_NE(close, nullptr) << views.view.describe();
    const AppColors &colors = views.services->theme().colors();
    EXPECT_EQ(open->property("fillColor").value<QColor>(), colors.success());
    EXPECT_EQ(open->property("labelColor").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(close->property("fillColor").value<QColor>(), colors.danger());
}

// "Alamat (opsional)" holds two lines and takes Enter as a new line; Tab still moves on to the next control.
TEST_P(EveryLook, theNewCustomersAddressIsTwoLinesWithAMultiLineKeyboard) {
    Views views(GetParam());
    views.open(Screen::Cart);
    views.ask(DialogKind::AddCustomer, std::make_shared<AddCustomerController>(views.services->api()));
    QQuickItem *address = views.view.find(Role::EditableText, QStringLiteral("Alamat (opsional)"));
    QQuickItem *email = views.view.find(Role::EditableText, QStringLiteral("Email (opsional)"));
    ASSERT_NE(address, nullptr) << views.view.describe();
    ASSERT_NE(email, nullptr);
    EXPECT_TRUE(address->property("inputMethodHints").toInt() & Qt::ImhMultiLine);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(address)->state().multiLine);
    // Its box is as tall as two lines of text and more than a one-line field.
    const qreal lineHeight = address->property("contentHeight").toReal();
    QQuickItem *box = address->parentItem()->parentItem()->parentItem(); // text area, its view, the box
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->height(), 2 * lineHeight + 24);
    EXPECT_GT(box->height(), Views::sceneRect(email).height() + 12);

    ASSERT_TRUE(typeInto(address, QStringLiteral("Jl. Mawar")));
    ASSERT_TRUE(waitUntil([&] { return address->property("text").toString() == QLatin1String("Jl. Mawar"); }, 3000));
    views.key(Qt::Key_Return, QStringLiteral("\r"));
    for (const QChar c : QStringLiteral("No. 5"))
        views.key(c.toUpper().unicode(), QString(c));
    EXPECT_TRUE(waitUntil([&] { return address->property("text").toString() == QLatin1String("Jl. Mawar\nNo. 5"); }, 3000))
        << address->property("text").toString().toStdString();
    views.key(Qt::Key_Tab);
    waitUntil([&] { return !address->hasActiveFocus(); }, 1000);
    EXPECT_FALSE(address->hasActiveFocus()) << "Tab moves on";
    EXPECT_EQ(address->property("text").toString(), QStringLiteral("Jl. Mawar\nNo. 5")) << "and types no tab";
}

// The settings' automatic printing switch says under its title what it needs.
TEST_P(EveryLook, theAutoPrintSwitchShowsItsSubtitleUnderItsTitle) {
    Views views(GetParam());
    views.open(Screen::Settings);
    QQuickItem *toggle = views.view.find(Role::CheckBox, QStringLiteral("Cetak otomatis setelah bayar"));
    ASSERT_NE(toggle, nullptr) << views.view.describe();
    auto *subtitle = toggle->findChild<QQuickItem *>(QStringLiteral("switchSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->isVisible());
    EXPECT_EQ(subtitle->property("text").toString(), QStringLiteral("Windows + printer LAN terkonfigurasi"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Description),
              QStringLiteral("Windows + printer LAN terkonfigurasi"));
    QQuickItem *title = nullptr;
    for (QQuickItem *item : subtitle->parentItem()->childItems())
        if (item != subtitle && item->property("text").toString() == QLatin1String("Cetak otomatis setelah bayar"))
            title = item;
    ASSERT_NE(title, nullptr);
    EXPECT_GE(Views::sceneRect(subtitle).top(), Views::sceneRect(title).bottom());
    EXPECT_LT(Views::sceneRect(subtitle).bottom(), Views::sceneRect(toggle).bottom() + 1);
}

/// Every warning the views write while it lives (a TypeError on a controller that is gone among them).
class WarningLog {
public:
    WarningLog() {
        seen().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QLatin1String(".qml")))
                seen() << text;
        });
    }
    ~WarningLog() { qInstallMessageHandler(previous); }
    static QStringList &seen() {
        static QStringList texts;
        return texts;
    }

private:
    QtMessageHandler previous = nullptr;
};

// "Konfirmasi" reaches the code that asked as the cash dialog starts to fade out, not once the fade is over;
// the fading dialog binds to its controller until it is gone, though the asker let go of it long before,
// and the next question ("Modal Awal") opens over the fading dialog and takes its answer.
TEST(LiveDialogView, theAnswerArrivesAsTheDialogStartsToFadeAndTheNextDialogStillOpens) {
    const WarningLog warnings;
    Views views(everyLook.front());
    views.open(Screen::Cart);
    Ui &ui = *views.services->qmlUi();
    auto cash = std::make_shared<CashPaymentController>(12000, ui);
    const std::weak_ptr<CashPaymentController> cashWatched = cash;
    std::optional paid(ui.askLive(DialogKind::CashPayment, cash));
    cash.reset();
    ASSERT_TRUE(waitUntil([&] { return views.dialogOpened(); })) << views.view.describe();
    views.settle();
    QPointer<QObject> cashDialog =
        views.window.contentItem()->findChild<QObject *>(QStringLiteral("cashPaymentDialog"));
    ASSERT_TRUE(cashDialog);
    ASSERT_TRUE(views.view.fill(QStringLiteral("Uang Diterima"), QStringLiteral("12000")));
    ASSERT_TRUE(views.view.press(QStringLiteral("Konfirmasi")));
    EXPECT_EQ(QCoro::waitFor(*paid), 12000.0);
    paid.reset();
    ASSERT_TRUE(cashDialog);
    EXPECT_TRUE(cashDialog->property("visible").toBool()) << "the answer came only once the fade was over";
    EXPECT_FALSE(cashWatched.expired()) << "the fading dialog lost its controller";
    EXPECT_FALSE(ui.isDialogOpen()) << "the screen's keys wait for the fade";

    auto opening = std::make_shared<AmountController>(
        QStringLiteral("Buka Kasir"),
        QStringLiteral("Belum ada sesi kasir aktif. Masukkan modal awal untuk membuka kasir."),
        QStringLiteral("Modal Awal"), QStringLiteral("Buka Kasir"));
    std::optional balance(ui.askLive(DialogKind::OpeningBalance, opening));
    opening.reset();
    EXPECT_TRUE(waitUntil([&] { return !cashDialog && cashWatched.expired(); }))
        << "the cash dialog and its controller stay after the fade";
    ASSERT_TRUE(views.view.fill(QStringLiteral("Modal Awal"), QStringLiteral("500000"))) << views.view.describe();
    ASSERT_TRUE(views.view.press(QStringLiteral("Buka Kasir"))) << views.view.describe();
    EXPECT_EQ(QCoro::waitFor(*balance), 500000.0);
    balance.reset();
    EXPECT_TRUE(waitUntil([&] { return !ui.isDialogOpen(); }));
    EXPECT_EQ(WarningLog::seen(), QStringList());
}

/// A port that takes connections and never answers them: a request to it waits until its time-out.
quint16 silentPort() {
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return quint16(0);
        return quint16(ntohs(address.sin_port));
    }();
    return port;
}

// While the list loads, six placeholder cards stand where the sales will be, and nothing else.
TEST_P(EveryLook, theHistoryShowsSixPlaceholderCardsWhileItLoads) {
    ASSERT_NE(silentPort(), 0);
    Views views(GetParam(), QStringLiteral("http://127.0.0.1:%1").arg(silentPort()));
    views.open(Screen::SalesHistory);
    QQuickItem *skeleton = views.byName("historySkeleton");
    ASSERT_NE(skeleton, nullptr) << views.view.describe();
    EXPECT_TRUE(skeleton->isVisible());
    QList<QQuickItem *> cards;
    for (QQuickItem *child : skeleton->childItems())
        if (child->isVisible() && child->height() > 0)
            cards << child;
    EXPECT_EQ(cards.size(), 6);
    QQuickItem *list = views.byName("salesList");
    EXPECT_TRUE(list == nullptr || !list->isVisible()) << "no list while loading";
}

INSTANTIATE_TEST_SUITE_P(LightDarkWideNarrow, EveryLook, ::testing::ValuesIn(everyLook),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             std::string name = lookName(info.param);
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// "Pilih Pelanggan": a content area 380 high (the search field over the results), and "Hapus Pelanggan" first
// in the action row, before "Tutup" and "Tambah Pelanggan". A narrow window cannot hold the three side by
// side: there it stands above the results.
TEST(CustomerPickerView, holdsItsContentIn380AndPutsRemoveFirstAmongTheActionsWhereTheyFit) {
    for (const Look &look : everyLook) {
        SCOPED_TRACE(lookName(look));
        Views views(look);
        views.open(Screen::Cart);
        views.ask(DialogKind::CustomerPicker, std::make_shared<CustomerPickerController>(views.services->api(), true));
        QQuickItem *search = views.view.find(Role::EditableText, QStringLiteral("Cari nama atau nomor HP..."));
        QQuickItem *results = views.byName("customerResultArea");
        QQuickItem *remove = views.button("Hapus Pelanggan");
        QQuickItem *close = views.button("Tutup");
        QQuickItem *add = views.button("Tambah Pelanggan");
        ASSERT_TRUE(search && results && remove && close && add) << views.view.describe();
        QQuickItem *content = views.byName("customerPickerContent");
        ASSERT_NE(content, nullptr);
        EXPECT_DOUBLE_EQ(content->height(), 380);
        EXPECT_DOUBLE_EQ(Views::sceneRect(results).bottom(), Views::sceneRect(content).bottom());
        EXPECT_LT(Views::sceneRect(content).top(), Views::sceneRect(search).top());
        EXPECT_LT(Views::sceneRect(close).right(), Views::sceneRect(add).left());
        if (look.size == wide) {
            EXPECT_DOUBLE_EQ(Views::sceneRect(remove).center().y(), Views::sceneRect(close).center().y());
            EXPECT_LT(Views::sceneRect(remove).right(), Views::sceneRect(close).left());
        } else {
            EXPECT_LT(Views::sceneRect(remove).bottom(), Views::sceneRect(results).top());
            EXPECT_GT(Views::sceneRect(remove).top(), Views::sceneRect(search).bottom());
        }
        EXPECT_EQ(remove->property("labelColor").value<QColor>(), views.services->theme().colors().danger());
    }
}

// The catalogue and its cart panel stand centred, at most 1600 wide; a narrower window they fill.
TEST(CatalogueView, isCentredAndAtMost1600Wide) {
    struct Case {
        QSize size;
        qreal width;
    };
    for (const Case &c : {Case{QSize(2400, 900), 1600}, Case{QSize(1920, 1080), 1600}, Case{QSize(1280, 720), 1280},
                          Case{QSize(400, 800), 400}}) {
        SCOPED_TRACE(c.size.width());
        Views views({false, c.size});
        views.open(Screen::Products);
        QQuickItem *content = views.byName("catalogueContent");
        ASSERT_NE(content, nullptr) << views.view.describe();
        const QRectF area = Views::sceneRect(content);
        EXPECT_DOUBLE_EQ(area.width(), c.width);
        EXPECT_DOUBLE_EQ(area.left(), (c.size.width() - c.width) / 2);
    }
}
} // namespace
