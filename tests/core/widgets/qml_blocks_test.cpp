// The shared QML blocks as a keyboard user and an assistive tool meet them: Tab reaches each control and
// shows the focus ring, Space and Enter work it, and its accessible role, name and actions are right.
#include "support/test_env.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>

namespace {
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

/// One window with the Kasir module; each test puts a small scene of blocks into it.
class Blocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Controls take their accessible roles only while accessibility is on, as with a screen reader.
        QAccessible::setActive(true);
    }

    void SetUp() override {
        engine.addImportPath(QStringLiteral(KASIR_BIN_DIR "/data"));
        window.resize(640, 800);
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        warnings.clear();
        previousHandler = qInstallMessageHandler(collect);
    }

    void TearDown() override {
        delete scene;
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    /// A column whose first control ("before") holds the focus, then the blocks under test; `activations`
    /// counts what their handlers report.
    QQuickItem *load(const QByteArray &blocks) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Kasir\nColumn {\n    id: root\n    width: 600\n"
                          "    property int activations: 0\n"
                          "    AppButton { objectName: \"before\"; text: \"Sebelum\" }\n" +
                              blocks + "\n}\n",
                          QUrl(QStringLiteral("qrc:/blocks/test.qml")));
        scene = qobject_cast<QQuickItem *>(component.create());
        if (!scene) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        scene->setParentItem(window.contentItem());
        return scene;
    }

    /// By objectName through the visual tree, which also holds what Repeaters and views made.
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    static QList<QQuickItem *> allIn(QQuickItem *item, const QString &name) {
        QList<QQuickItem *> found;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            found += allIn(child, name);
        return found;
    }
    QQuickItem *find(const char *name) const { return findIn(scene, QString::fromLatin1(name)); }
    [[nodiscard]] int activations() const { return scene->property("activations").toInt(); }

    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *scene = nullptr;
};

struct ControlCase {
    const char *label;
    QByteArray qml;
    const char *focused; // objectName of the item Tab lands on
    QAccessible::Role role;
    QString name;
    QString action;           // the accessibility action that works it
    int afterSpace;           // activations after Space, counted from the moment Tab reached it
    int afterEnter;           // ... then after Enter
    int afterAction;          // ... then after the accessibility action
    std::optional<bool> checkedAtEnd; // the control's checked state at the end, where it has one
};

void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.label; }

class EveryControl : public Blocks, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(EveryControl, isReachedByTabWorkedByKeysAndAssistiveTools) {
    const ControlCase &c = GetParam();
    ASSERT_NE(load(c.qml), nullptr);
    QQuickItem *before = find("before");
    QQuickItem *control = find(c.focused);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(control, nullptr) << c.focused;
    before->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(before->hasActiveFocus());

    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(control->hasActiveFocus()) << "Tab does not reach the control";
    const int start = activations(); // setting up a control may report an initial value
    const QList<QQuickItem *> rings = allIn(control, QStringLiteral("focusRing"));
    ASSERT_FALSE(rings.isEmpty()) << "no focus ring";
    EXPECT_TRUE(std::any_of(rings.begin(), rings.end(), [](QQuickItem *ring) { return ring->isVisible(); }))
        << "the focus ring is not shown";

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), c.role);
    EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    EXPECT_TRUE(accessible->state().focusable);

    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(activations() - start, c.afterSpace) << "Space";
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(activations() - start, c.afterEnter) << "Enter";

    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(c.action)) << actions->actionNames().join(',').toStdString();
    actions->doAction(c.action);
    EXPECT_EQ(activations() - start, c.afterAction) << c.action.toStdString();
    if (c.checkedAtEnd) {
        EXPECT_EQ(control->property("checked").toBool(), *c.checkedAtEnd);
        EXPECT_EQ(accessible->state().checked, *c.checkedAtEnd);
    }
}

const QString press = QAccessibleActionInterface::pressAction();
const QString toggle = QAccessibleActionInterface::toggleAction();

INSTANTIATE_TEST_SUITE_P(
    SharedBlocks, EveryControl,
    ::testing::Values(
        ControlCase{"button", R"qml(AppButton { objectName: "control"; text: "Simpan"; onClicked: root.activations++ })qml",
                    "control", QAccessible::Button, "Simpan", press, 1, 2, 3, std::nullopt},
        ControlCase{"outlined button",
                    R"qml(AppButton { objectName: "control"; kind: "outlined"; text: "Baca Dokumen"; onClicked: root.activations++ })qml",
                    "control", QAccessible::Button, "Baca Dokumen", press, 1, 2, 3, std::nullopt},
        ControlCase{"icon button named by its tooltip",
                    R"qml(AppBarIconButton { objectName: "control"; iconName: "refresh"; tooltip: "Muat ulang"; onClicked: root.activations++ })qml",
                    "control", QAccessible::Button, "Muat ulang", press, 1, 2, 3, std::nullopt},
        ControlCase{"floating action button named by its tooltip",
                    R"qml(AppFab { objectName: "control"; tooltip: "Tambah produk"; onClicked: root.activations++ })qml",
                    "control", QAccessible::Button, "Tambah produk", press, 1, 2, 3, std::nullopt},
        ControlCase{"check box",
                    R"qml(AppCheckBox { objectName: "control"; text: "Ingat perangkat"; onToggled: root.activations++ })qml",
                    "control", QAccessible::CheckBox, "Ingat perangkat", toggle, 1, 2, 3, true},
        ControlCase{"agreement box",
                    R"qml(AppCheckBox { objectName: "control"; boxed: true; width: 400; text: "Saya setuju."; onToggled: root.activations++ })qml",
                    "control", QAccessible::CheckBox, "Saya setuju.", toggle, 1, 2, 3, true},
        ControlCase{"switch", R"qml(AppSwitch { objectName: "control"; text: "Cetak otomatis"; onToggled: root.activations++ })qml",
                    "control", QAccessible::CheckBox, "Cetak otomatis", toggle, 1, 2, 3, true},
        ControlCase{"filter chip", R"qml(AppChip { objectName: "control"; text: "Stok menipis"; onToggled: root.activations++ })qml",
                    "control", QAccessible::CheckBox, "Stok menipis", toggle, 1, 2, 3, true},
        // Choosing the chosen radio or choice chip again changes nothing.
        ControlCase{"radio button", R"qml(AppRadioButton { objectName: "control"; text: "Tunai"; onToggled: root.activations++ })qml",
                    "control", QAccessible::RadioButton, "Tunai", press, 1, 1, 1, true},
        ControlCase{"choice chip", R"qml(AppChoiceChip { objectName: "control"; text: "Minuman"; onToggled: root.activations++ })qml",
                    "control", QAccessible::RadioButton, "Minuman", press, 1, 1, 1, true},
        ControlCase{"segmented choice",
                    R"qml(AppSegmented {
                           width: 400; value: "online"
                           model: [{ value: "local", label: "Lokal (WiFi)", icon: "wifi" },
                                   { value: "online", label: "Online (VPS)", icon: "cloud" }]
                           onSelected: v => { root.activations++; value = v }
                       })qml",
                    "segment_local", QAccessible::RadioButton, "Lokal (WiFi)", press, 1, 2, 3, true},
        ControlCase{"tab",
                    R"qml(AppTabBar { width: 400; titles: ["Syarat & Ketentuan", "Kebijakan Privasi"]; currentIndex: 1
                                  onCurrentIndexChanged: root.activations++ })qml",
                    "tab_0", QAccessible::PageTab, "Syarat & Ketentuan", press, 1, 1, 1, std::nullopt},
        ControlCase{"list tile",
                    R"qml(AppListTile { objectName: "control"; width: 400; title: "Printer struk"; subtitle: "192.168.1.50"
                                    onClicked: root.activations++ })qml",
                    "control", QAccessible::ListItem, "Printer struk", press, 1, 2, 3, std::nullopt},
        ControlCase{"tappable card named for what it shows",
                    R"qml(AppCardTappable { objectName: "control"; width: 200; accessibleName: "Kopi Susu"
                                        AppText { text: "Kopi Susu" }
                                        onTapped: root.activations++ })qml",
                    "control", QAccessible::Button, "Kopi Susu", press, 1, 2, 3, std::nullopt}),
    [](const ::testing::TestParamInfo<ControlCase> &info) {
        std::string name;
        for (const char ch : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(Blocks, aDropDownIsReachedByTabNamedByItsLabelAndChosenWithTheArrowKeys) {
    ASSERT_NE(load(R"qml(AppComboBox { objectName: "control"; label: "Satuan"; model: ["pcs (x1)", "dus (x12)"]
                                       onChosen: index => root.activations += 10 + index })qml"),
              nullptr);
    QQuickItem *control = find("control");
    ASSERT_NE(control, nullptr);
    find("before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(control->hasActiveFocus()) << "Tab does not reach the drop-down";
    const QList<QQuickItem *> rings = allIn(control, QStringLiteral("focusRing"));
    ASSERT_FALSE(rings.isEmpty());
    EXPECT_TRUE(rings.first()->isVisible());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Satuan");
    EXPECT_EQ(activations(), 0) << "setting the model up is no choice of the user";
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_EQ(activations(), 11) << "the second entry was chosen";
    EXPECT_EQ(control->property("currentIndex").toInt(), 1);
}

TEST_F(Blocks, aDisabledControlIgnoresKeysAndAssistiveTools) {
    ASSERT_NE(load(R"qml(AppButton { objectName: "control"; text: "Simpan"; enabled: false; onClicked: root.activations++ })qml"),
              nullptr);
    QQuickItem *control = find("control");
    find("before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_FALSE(control->hasActiveFocus()) << "Tab stops on a disabled button";
    QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activations(), 0);
}

TEST_F(Blocks, aTextFieldIsNamedByItsLabelOrElseItsHint) {
    ASSERT_NE(load(R"qml(
        AppTextField { objectName: "labelled"; width: 300; label: "Alamat Server Lokal"; placeholder: "http://192.168.1.10:8000" }
        AppTextField { objectName: "hinted"; width: 300; placeholder: "Cari produk" }
    )qml"),
              nullptr);
    QQuickItem *labelled = find("labelledInput");
    QQuickItem *hinted = find("hintedInput");
    ASSERT_NE(labelled, nullptr);
    ASSERT_NE(hinted, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->text(QAccessible::Name), "Alamat Server Lokal");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->role(), QAccessible::EditableText);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(hinted)->text(QAccessible::Name), "Cari produk");

    find("before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(labelled->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(hinted->hasActiveFocus());
}

TEST_F(Blocks, aPasswordFieldMasksWithBulletsAndStillTellsItsLabel) {
    ASSERT_NE(load(R"qml(AppTextField { objectName: "field"; width: 300; label: "Password"; password: true; text: "kasir123" })qml"),
              nullptr);
    QQuickItem *input = find("fieldInput");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->property("displayText").toString(), QString(8, QChar(0x2022)));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(input);
    EXPECT_TRUE(accessible->state().passwordEdit);
    EXPECT_EQ(accessible->text(QAccessible::Description), "Password");

    find("field")->setProperty("password", false);
    EXPECT_EQ(input->property("displayText").toString(), "kasir123");
}

TEST_F(Blocks, anErrorTextIsPartOfTheFieldsDescription) {
    ASSERT_NE(load(R"qml(AppTextField { objectName: "field"; width: 300; label: "Alamat"; errorText: "Alamat server tidak valid." })qml"),
              nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("fieldInput"))->text(QAccessible::Description),
              "Alamat server tidak valid.");
}

struct LineCase {
    const char *style;
    double size;
    double factor;
};

class TextLines : public Blocks, public ::testing::WithParamInterface<LineCase> {};

// Lines follow each other at the style's size times its line height; a line box smaller than the font's
// own height (display sizes) lets the last line's glyphs keep their room.
TEST_P(TextLines, linesFollowEachOtherAtTheStylesSizeTimesItsLineHeight) {
    const LineCase &c = GetParam();
    ASSERT_NE(load("AppText { objectName: \"one\"; textStyle: AppTypography." + QByteArray(c.style) +
                   "; text: \"Kasir\" }\n"
                   "AppText { objectName: \"three\"; textStyle: AppTypography." +
                   QByteArray(c.style) + "; text: \"Kasir\\nyang\\nrapi\" }"),
              nullptr);
    const double line = std::round(c.size * c.factor);
    EXPECT_DOUBLE_EQ(find("three")->height() - find("one")->height(), 2 * line);
    EXPECT_GE(find("one")->height(), line);
    EXPECT_LE(find("one")->height(), line + 2);
}

INSTANTIATE_TEST_SUITE_P(Typography, TextLines,
                         ::testing::Values(LineCase{"displayLarge", 44, 1.15}, LineCase{"headlineSmall", 22, 1.28},
                                           LineCase{"titleLarge", 18, 1.3}, LineCase{"bodyLarge", 16, 1.45},
                                           LineCase{"bodyMedium", 14, 1.45}, LineCase{"bodySmall", 12, 1.4},
                                           LineCase{"labelSmall", 11, 1.2}),
                         [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.style); });

TEST_F(Blocks, aCardIsSizedByItsContentWhateverItLaysOverIt) {
    ASSERT_NE(load(R"qml(
        AppCard { objectName: "plain"; width: 200; padding: 16
                  Column { objectName: "plainContent"; AppText { text: "Kopi Susu" } AppText { text: "Rp 18.000" } } }
        AppCardTappable { objectName: "tappable"; width: 200; accessibleName: "Kopi Susu"
                          Column { objectName: "tappableContent"; AppText { text: "Kopi Susu" } AppText { text: "Rp 18.000" } } }
    )qml"),
              nullptr);
    for (const auto &[card, content] : {std::pair{"plain", "plainContent"}, std::pair{"tappable", "tappableContent"}}) {
        QQuickItem *cardItem = find(card);
        const double padding = cardItem->property("padding").toDouble();
        EXPECT_GT(find(content)->height(), 0) << card;
        EXPECT_DOUBLE_EQ(cardItem->height(), find(content)->height() + 2 * padding) << card;
    }
}

TEST_F(Blocks, theAppBarLiftsWhileTheCardPageUnderItIsScrolled) {
    ASSERT_NE(load(R"qml(
        AppBar { objectName: "bar"; title: "Pengaturan Server"; scrolled: body.scrolled }
        CenteredCard {
            id: body
            objectName: "body"
            width: 600; height: 300
            Column { width: parent.width; Rectangle { width: 10; height: 900 } }
        }
    )qml"),
              nullptr);
    QQuickItem *bar = find("bar");
    QQuickItem *body = find("body");
    QQuickItem *shadow = find("appBarShadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(bar->property("elevation").toInt(), 0);
    EXPECT_FALSE(shadow->isVisible());

    body->setProperty("contentY", 120);
    EXPECT_EQ(bar->property("elevation").toInt(), 1);
    EXPECT_TRUE(shadow->isVisible());

    body->setProperty("contentY", 0);
    EXPECT_EQ(bar->property("elevation").toInt(), 0);
}
} // namespace
