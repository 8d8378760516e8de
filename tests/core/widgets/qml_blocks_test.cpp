// The shared QML blocks as a keyboard user and an assistive tool meet them: Tab reaches each control and
// shows the focus ring, Space and Enter work it, and its accessible role, name and actions are right.
#include "support/test_env.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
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
// Warnings and worse since SetUp cleared the list. It is a global because a Qt message handler is
// a plain function that gets no pointer to the fixture.
QStringList warnings;
// What was installed before collect; TearDown puts it back, so one test's handler does not reach
// into the next.
QtMessageHandler previousHandler = nullptr;

// QML reports binding and type errors as warnings, so a scene that still works but logs one fails
// its test in TearDown. The message is handed on afterwards, which keeps it in the usual output as
// well.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

/// One window with the Kasir module; each test puts a small scene of blocks into it.
class Blocks : public ::testing::Test {
protected:
    // The setting belongs to the whole process and is made once per suite, so a test that turns it
    // off has to turn it on again for those after it.
    static void SetUpTestSuite() {
        // Controls take their accessible roles only while accessibility is on, as with a screen reader.
        QAccessible::setActive(true);
    }

    void SetUp() override {
        // The build defines KASIR_BIN_DIR as a string literal, which the compiler joins with
        // "/data"; this is a place where `import Kasir` is looked up.
        engine.addImportPath(QStringLiteral(KASIR_BIN_DIR "/data"));
        // The sheet test counts on the height of 800, where 80 pixels are a tenth of the window.
        window.resize(640, 800);
        window.show();
        window.requestActivate();
        // Key events and hasActiveFocus depend on the window being active, so a test without that
        // would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The handler goes in last, so messages from bringing the window up are not held against
        // the test.
        warnings.clear();
        previousHandler = qInstallMessageHandler(collect);
    }

    void TearDown() override {
        // The scene goes while collect still listens, so a warning raised as the blocks are
        // destroyed counts too. After a failed load the pointer is null, and deleting that does
        // nothing.
        delete scene;
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    /// A column whose first control ("before") holds the focus, then the blocks under test; `activations`
    /// counts what their handlers report.
    QQuickItem *load(const QByteArray &blocks) {
        QQmlComponent component(&engine);
        // The blocks land inside the Column, which is why their handlers can reach
        // root.activations. The URL is the base for relative paths and the name that shows in
        // error messages; the source itself comes from memory.
        component.setData("import QtQuick\nimport Kasir\nColumn {\n    id: root\n    width: 600\n"
                          "    property int activations: 0\n"
                          "    AppButton { objectName: \"before\"; text: \"Sebelum\" }\n" +
                              blocks + "\n}\n",
                          QUrl(QStringLiteral("qrc:/blocks/test.qml")));
        scene = qobject_cast<QQuickItem *>(component.create());
        // A text that does not compile gives no object. The reason is recorded here, and the
        // caller's ASSERT_NE then ends the test.
        if (!scene) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        // Without a visual parent the column would not be drawn or get keys. This does not make
        // the window its owner, so TearDown still has to delete it.
        scene->setParentItem(window.contentItem());
        return scene;
    }

    /// By objectName through the visual tree, which also holds what Repeaters and views made.
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        // The item itself comes first, then its children depth first; the first match wins, and a
        // name that is not found gives null.
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    // Collects the matches that findIn would stop at, since a control may hold more than one item
    // of a name. No match gives an empty list.
    static QList<QQuickItem *> allIn(QQuickItem *item, const QString &name) {
        QList<QQuickItem *> found;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            found += allIn(child, name);
        return found;
    }
    // Needs a loaded scene, as findIn reads the item it is given without a null check.
    QQuickItem *find(const char *name) const { return findIn(scene, QString::fromLatin1(name)); }
    [[nodiscard]] int activations() const { return scene->property("activations").toInt(); }

    // Members are destroyed in reverse order, so the engine outlives the window declared after it.
    QQmlEngine engine;
    QQuickWindow window;
    // Made by load and deleted by TearDown. It holds one scene, so a test calls load once.
    QQuickItem *scene = nullptr;
};

// One row of the table for EveryControl. The three counts are running totals from the same start,
// not steps: 1, 2, 3 means that Space, Enter and the action each reported once, while 1, 1, 1
// means that Space alone changed something.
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

// GoogleTest finds this through the namespace of ControlCase, so it has to stay beside the struct.
// It then prints the label of a failing row instead of its bytes.
void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.label; }

// The row comes in through WithParamInterface because Blocks already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class EveryControl : public Blocks, public ::testing::WithParamInterface<ControlCase> {};

// The order of the steps is part of the check: the expected counts add up from step to step, and
// the keys go to whatever holds the focus, so the control has to keep it from Tab onwards.
TEST_P(EveryControl, isReachedByTabWorkedByKeysAndAssistiveTools) {
    const ControlCase &c = GetParam();
    ASSERT_NE(load(c.qml), nullptr);
    QQuickItem *before = find("before");
    QQuickItem *control = find(c.focused);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(control, nullptr) << c.focused;
    // Starts on the control right before the one under test, so a single Tab has to be enough.
    before->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(before->hasActiveFocus());

    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(control->hasActiveFocus()) << "Tab does not reach the control";
    const int start = activations(); // setting up a control may report an initial value
    const QList<QQuickItem *> rings = allIn(control, QStringLiteral("focusRing"));
    ASSERT_FALSE(rings.isEmpty()) << "no focus ring";
    // One visible ring will do. isVisible takes the parents into account, so a ring inside a
    // hidden item does not count.
    EXPECT_TRUE(std::any_of(rings.begin(), rings.end(), [](QQuickItem *ring) { return ring->isVisible(); }))
        << "the focus ring is not shown";

    // Qt's accessibility cache owns the interface, so it is not deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), c.role);
    EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    EXPECT_TRUE(accessible->state().focusable);

    // Keys are sent to the window, not to the control, and so take the same way through the focus
    // as real typing.
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(activations() - start, c.afterSpace) << "Space";
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(activations() - start, c.afterEnter) << "Enter";

    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Checked by name first, so that an action which is not offered shows up as such and not
    // merely as a wrong count below.
    EXPECT_TRUE(actions->actionNames().contains(c.action)) << actions->actionNames().join(',').toStdString();
    actions->doAction(c.action);
    EXPECT_EQ(activations() - start, c.afterAction) << c.action.toStdString();
    // A check box starts off and flips with Space, Enter and the action: on, off, on, hence true
    // after three changes. The QML property and the state told to assistive tools are compared
    // separately, as one could be right while the other is stale.
    if (c.checkedAtEnd) {
        EXPECT_EQ(control->property("checked").toBool(), *c.checkedAtEnd);
        EXPECT_EQ(accessible->state().checked, *c.checkedAtEnd);
    }
}

// Defined above the table that uses them, since globals within one file are initialised in the
// order of their definition.
const QString press = QAccessibleActionInterface::pressAction();
const QString toggle = QAccessibleActionInterface::toggleAction();

// The counts follow from what a handler hears. Buttons report each press and check boxes each
// flip, so they reach 3. The segmented choice also reports a press on the chosen segment, and its
// handler writes the value back so that the segment ends up checked. The tab row counts index
// changes: the index goes from 1 to 0 once, and later presses on the same tab leave it there.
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
        ControlCase{"quantity button named by its tooltip",
                    R"qml(QtyButton { objectName: "control"; iconName: "add"; tooltip: "Tambah"; onClicked: root.activations++ })qml",
                    "control", QAccessible::Button, "Tambah", press, 1, 2, 3, std::nullopt},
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
        // Test names may hold only letters, digits and underscores, so "list tile" becomes
        // list_tile. Labels have to differ after this replacement too, as the names must be
        // unique. The cast is there because isalnum is undefined for negative char values.
        std::string name;
        for (const char ch : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(Blocks, aDropDownIsReachedByTabNamedByItsLabelAndChosenWithTheArrowKeys) {
    // Adding 10 + index lets one counter tell both that an entry was chosen and which: the second
    // entry once gives 11, and the same choice reported twice would give 22.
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
    // Had the initial selection been reported, the counter would stand at 10 or more.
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
    // Asked for directly, without the focus, as a screen reader can do. Being skipped by Tab is
    // therefore not enough to pass; the action itself must have no effect.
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
    // The focus and the accessible data sit on the inner input, which is found under the field's
    // objectName with "Input" added.
    QQuickItem *labelled = find("labelledInput");
    QQuickItem *hinted = find("hintedInput");
    ASSERT_NE(labelled, nullptr);
    ASSERT_NE(hinted, nullptr);
    // This field has both a label and a placeholder, and the label wins; the second field falls
    // back to its placeholder.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->text(QAccessible::Name), "Alamat Server Lokal");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->role(), QAccessible::EditableText);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(hinted)->text(QAccessible::Name), "Cari produk");

    find("before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(labelled->hasActiveFocus());
    // The second Tab also shows that a text field lets the key move on instead of typing it.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(hinted->hasActiveFocus());
}

// A screen reader usually starts listening after the window is up: Qt Quick then marks a masked field as a
// password edit, and with that mark it would hide the field's name.
TEST_F(Blocks, aPasswordFieldMasksWithBulletsAndIsNamedByItsLabelWhenAssistiveToolsComeLater) {
    // The suite runs with accessibility on, so it is turned off before the field is made and back
    // on before the field is asked about. With the field made first under active accessibility,
    // the late start would not be covered.
    QAccessible::setActive(false);
    ASSERT_NE(load(R"qml(AppTextField { objectName: "field"; width: 300; label: "Password"; password: true; text: "kasir123" })qml"),
              nullptr);
    QAccessible::setActive(true);
    QQuickItem *input = find("fieldInput");
    ASSERT_NE(input, nullptr);
    // "kasir123" has eight characters, hence eight bullets, U+2022. The character is spelled out
    // because a platform's default mask may be another one.
    EXPECT_EQ(input->property("displayText").toString(), QString(8, QChar(0x2022)));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(input);
    EXPECT_TRUE(accessible->state().passwordEdit) << "assistive tools still know it as a password field";
    EXPECT_EQ(accessible->text(QAccessible::Name), "Password");

    // Shown and masked again, as the eye button beside the sign-in's password does it.
    find("field")->setProperty("password", false);
    EXPECT_EQ(input->property("displayText").toString(), "kasir123");
    // The same interface is asked again after each switch, so its state has to follow the property
    // and not just the moment the field was made.
    EXPECT_FALSE(accessible->state().passwordEdit);
    find("field")->setProperty("password", true);
    EXPECT_TRUE(accessible->state().passwordEdit);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Password");
}

TEST_F(Blocks, anErrorTextIsPartOfTheFieldsDescription) {
    ASSERT_NE(load(R"qml(AppTextField { objectName: "field"; width: 300; label: "Alamat"; errorText: "Alamat server tidak valid." })qml"),
              nullptr);
    // The description is a separate text beside the name, so the error can be read out without
    // replacing the label.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("fieldInput"))->text(QAccessible::Description),
              "Alamat server tidak valid.");
}

// The outlined pin is drawn from SVG (the icon font has only the filled one) in the icon's colour: its
// outline is painted, its inside left empty, where the filled pin is painted through.
TEST_F(Blocks, theOutlinedPinIsDrawnHollowInTheIconsColour) {
    // Both icons share size and colour, so what differs at the same point comes from the drawing
    // alone.
    ASSERT_NE(load(R"qml(
        Row {
            AppIcon { objectName: "outlined"; name: "push_pin_outline"; size: 48; color: "#5B6670" }
            AppIcon { objectName: "filled"; name: "push_pin"; size: 48; color: "#5B6670" }
        }
    )qml"),
              nullptr);
    QQuickItem *outlined = find("outlined");
    QQuickItem *filled = find("filled");
    ASSERT_NE(outlined, nullptr);
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(outlined->property("text").toString().isEmpty()) << "no glyph of that name is asked of the font";
    // Lets the event loop run for a moment, so that work queued by the new scene is done before
    // the picture is taken.
    QTest::qWait(50);
    const QImage shot = window.grabWindow();
    // The same colour as #5B6670 in the scene above; the two have to change together.
    const QColor ink(0x5B, 0x66, 0x70);
    // On the 24-unit grid (here 2 pixels a unit): the pin's head spans x 7..17 and y 2..12; its outline is
    // 2 units thick, so (12, 8) is inside it and (8.5, 8) on its left edge.
    const auto at = [&](QQuickItem *icon, qreal ux, qreal uy) {
        // ux and uy count in grid units from the icon's corner. Size 48 over 24 units gives the
        // factor 2, so (12, 20) is the pixel (24, 40) of the icon. Scene coordinates index the
        // picture directly, which takes one picture pixel per scene pixel.
        const QPointF p = icon->mapToScene(QPointF(ux * 2, uy * 2));
        return shot.pixelColor(int(p.x()), int(p.y()));
    };
    // Antialiasing blends colours at the edges, so a channel may be off by up to 23. Ink and
    // background have to lie further apart than that for the checks to mean something.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
    };
    // Near the window's bottom left corner, far below the short column, where nothing of the scene
    // is painted.
    const QColor background = shot.pixelColor(1, shot.height() - 2);
    EXPECT_TRUE(near(at(outlined, 8.5, 8), ink)) << "the outline is painted in the icon's colour";
    EXPECT_TRUE(near(at(outlined, 12, 8), background)) << "the inside is empty";
    // Shows that the point lies within a pin's shape, so the empty reading on the outlined one is
    // a hollow and not a miss.
    EXPECT_TRUE(near(at(filled, 12, 8), ink)) << "the filled pin for comparison";
    EXPECT_TRUE(near(at(outlined, 12, 20), ink)) << "the needle";
}

// A layer over work in progress takes every tap, so nothing under it reacts; tools meet it by its message.
TEST_F(Blocks, aBusyOverlayTakesTheTapsAndIsNamedByItsMessage) {
    // The overlay is declared after the button and therefore lies above it, so it meets the tap
    // first.
    ASSERT_NE(load(R"qml(
        Item {
            width: 300; height: 200
            AppButton { objectName: "under"; anchors.centerIn: parent; text: "Bayar"; onClicked: root.activations++ }
            BusyOverlay { objectName: "overlay"; anchors.fill: parent; message: "Mengirim ke printer..." }
        }
    )qml"),
              nullptr);
    QQuickItem *under = find("under");
    QQuickItem *overlay = find("overlay");
    ASSERT_NE(under, nullptr);
    // The click is sent to the window at the button's centre, and the window decides which item
    // gets it. Clicking the item directly would go past the question.
    QTest::mouseClick(&window, Qt::LeftButton, {}, under->mapToScene(QPointF(under->width() / 2, under->height() / 2)).toPoint());
    EXPECT_EQ(activations(), 0);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(overlay);
    EXPECT_EQ(accessible->role(), QAccessible::Indicator);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Mengirim ke printer...");
    // The alpha comes first: 0x59 is 89, and 89 / 255 is about 0.35. The three colour bytes are 0.
    EXPECT_EQ(overlay->property("color").value<QColor>().rgba(), 0x59000000u) << "black at 35 %";

    // The same tap once more without the overlay proves that the first one was held back by it and
    // did not just miss the button.
    overlay->setVisible(false);
    QTest::mouseClick(&window, Qt::LeftButton, {}, under->mapToScene(QPointF(under->width() / 2, under->height() / 2)).toPoint());
    EXPECT_EQ(activations(), 1) << "gone, it lets the taps through again";
}

TEST_F(Blocks, anAmountRowIsReadAsItsLabelAndItsAmount) {
    ASSERT_NE(load(R"qml(AmountRow { objectName: "row"; label: "Diskon"; amount: "- Rp 2.500"; tone: AppColors.danger })qml"),
              nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(find("row"));
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    // Label and amount are joined by a blank into one name, and the amount keeps its own minus
    // sign, so a tool reads the row as one line.
    EXPECT_EQ(accessible->text(QAccessible::Name), "Diskon - Rp 2.500");
}

// A chip row shows the owner's value: a tap asks for another, and the row follows what the owner then says.
TEST_F(Blocks, aChoiceChipRowAsksAndThenShowsWhatItsOwnerChose) {
    // The handler plays the owner: it counts the request and takes the value over unless refuse is
    // set, which the test does halfway.
    ASSERT_NE(load(R"qml(
        ChoiceChipRow {
            id: chips
            objectName: "chips"
            title: "Tema aplikasi"
            property bool refuse: false
            options: [{ value: "light", label: "Terang" }, { value: "dark", label: "Gelap", icon: "dark_mode" }]
            value: "light"
            onChosen: v => { root.activations++; if (!refuse) value = v }
        }
    )qml"),
              nullptr);
    QQuickItem *row = find("chips");
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(row);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Tema aplikasi");
    // Chips are reached by their place among the row's children, chip 0 being the light option and
    // chip 1 the dark one. The index has to exist, which is why the size is checked before the
    // first call.
    const auto chip = [&](int i) { return row->childItems().at(i); };
    ASSERT_GE(row->childItems().size(), 2);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(chip(1))->text(QAccessible::Name), "Gelap");
    EXPECT_TRUE(chip(0)->property("checked").toBool());

    QAccessible::queryAccessibleInterface(chip(1))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activations(), 1);
    EXPECT_TRUE(chip(1)->property("checked").toBool());
    // Choosing one has to release the other, although the press went to chip 1 alone.
    EXPECT_FALSE(chip(0)->property("checked").toBool());

    row->setProperty("refuse", true);
    // The value is still "dark" from the first press. The request is counted, but as the owner
    // does not take it over, the pressed chip must not stay checked.
    QAccessible::queryAccessibleInterface(chip(0))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activations(), 2);
    EXPECT_FALSE(chip(0)->property("checked").toBool()) << "the owner kept its value";
    EXPECT_TRUE(chip(1)->property("checked").toBool());

    // Coming after two presses, this also shows that they left the chips tied to the row's value.
    // A chip that assigned its own checked state when pressed would lose that binding, and the
    // write would not show.
    row->setProperty("value", "light"); // changed from elsewhere (the theme from another screen)
    EXPECT_TRUE(chip(0)->property("checked").toBool());
}

// Let go far enough past the top, a list asks to be loaded again; a shorter pull does not.
TEST_F(Blocks, aListPulledPastItsDistanceAsksForARefresh) {
    ASSERT_NE(load(R"qml(
        Item {
            width: 300; height: 300
            ListView { id: list; objectName: "list"; anchors.fill: parent; model: 30; delegate: AppText { text: "Baris " + index; required property int index } }
            PullToRefresh { view: list; distance: 72; onRefresh: root.activations++ }
        }
    )qml"),
              nullptr);
    auto *list = find("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("boundsBehavior").toInt(), 1 /* Flickable.DragOverBounds */) << "it may be pulled at all";
    // How many pixels the list is pulled past its top, and how many refreshes that should ask for.
    struct Pull {
        qreal by;
        int refreshes;
    };
    // 50 falls short of the distance of 72 set in the scene, 100 goes past it.
    for (const Pull pull : {Pull{50, 0}, Pull{100, 1}}) {
        SCOPED_TRACE(pull.by);
        const int before = activations();
        // The pull is played without a mouse: contentY is set above originY, the top of the
        // content, and then the signal that ends a drag is raised by hand. The position has to be
        // set first, because it is what the release is judged by.
        list->setProperty("contentY", list->property("originY").toReal() - pull.by);
        QMetaObject::invokeMethod(list, "dragEnded");
        EXPECT_EQ(activations() - before, pull.refreshes);
        // Back at the top, so the next pull starts from rest.
        list->setProperty("contentY", list->property("originY").toReal());
    }
}

// The name of an AppTypography style with the font size and line height factor it is expected to
// have. The size and factor are repeated here on purpose of the check, so a change to a style has
// to be made in both places.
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
    // The same style with one line and with three. Subtracting the heights leaves two line steps,
    // and whatever extra room the last line takes cancels out. The doubled backslash lets QML, not
    // C++, turn \n into the line break.
    ASSERT_NE(load("AppText { objectName: \"one\"; textStyle: AppTypography." + QByteArray(c.style) +
                   "; text: \"Kasir\" }\n"
                   "AppText { objectName: \"three\"; textStyle: AppTypography." +
                   QByteArray(c.style) + "; text: \"Kasir\\nyang\\nrapi\" }"),
              nullptr);
    // Steps are whole pixels: 44 times 1.15 is 50.6, so displayLarge has a step of 51 and a
    // difference of 102. For labelSmall 13.2 gives 13 and 26.
    const double line = std::round(c.size * c.factor);
    EXPECT_DOUBLE_EQ(find("three")->height() - find("one")->height(), 2 * line);
    EXPECT_GE(find("one")->height(), line);
    EXPECT_LE(find("one")->height(), line + 2);
}

// Style names are letters throughout and can serve as test names unchanged, unlike the labels of
// the controls above.
INSTANTIATE_TEST_SUITE_P(Typography, TextLines,
                         ::testing::Values(LineCase{"displayLarge", 44, 1.15}, LineCase{"headlineSmall", 22, 1.28},
                                           LineCase{"titleLarge", 18, 1.3}, LineCase{"bodyLarge", 16, 1.45},
                                           LineCase{"bodyMedium", 14, 1.45}, LineCase{"bodySmall", 12, 1.4},
                                           LineCase{"labelSmall", 11, 1.2}),
                         [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.style); });

TEST_F(Blocks, aCardIsSizedByItsContentWhateverItLaysOverIt) {
    // One card sets its padding, the other keeps its default, which is why the check reads the
    // padding back from the item.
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
        // Guards the next check: with content of height 0, a card that ignored its content and had
        // just its padding would pass too.
        EXPECT_GT(find(content)->height(), 0) << card;
        // The padding counts at the top and at the bottom, so the plain card is 32 pixels higher
        // than its content.
        EXPECT_DOUBLE_EQ(cardItem->height(), find(content)->height() + 2 * padding) << card;
    }
}

// A card's soft shadow looks the same however it is drawn: beside each card stands the plain composition,
// four filled widening rounds under the card's surface, and the two must match pixel for pixel around and
// under the card, opaque or translucent (a sold-out product).
TEST_F(Blocks, aCardsShadowLooksLikeFilledRoundsUnderItOpaqueOrTranslucent) {
    // Round index widens by 2 pixels on each side per step, around a place 8 pixels lower than the
    // card: round 3 starts at (-6, 2) and measures 212 by 162. Its strength falls from 0.06 / 1.5
    // = 0.04 for round 0 to 0.06 / 4.5, about 0.013, for round 3. A change to the card's shadow
    // has to be repeated in these numbers.
    ASSERT_NE(load(R"qml(
        Item {
            objectName: "stage"
            width: 600; height: 420
            component FilledRounds: Item {
                width: 200; height: 150
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        x: -index * 2; y: 8 - index * 2
                        width: 200 + index * 4; height: 150 + index * 4
                        radius: AppMetrics.radiusCard + index * 2
                        color: AppColors.shadowColor(0.06 / (index + 1.5))
                    }
                }
                Rectangle {
                    width: 200; height: 150
                    radius: AppMetrics.radiusCard
                    color: AppColors.surface
                    border.width: AppMetrics.outline
                    border.color: AppColors.border
                }
            }
            AppCard { objectName: "opaque"; x: 40; y: 30; width: 200; height: 150 }
            FilledRounds { objectName: "opaqueDrawnPlainly"; x: 320; y: 30 }
            AppCard { objectName: "translucent"; x: 40; y: 230; width: 200; height: 150; opacity: 0.55 }
            FilledRounds { objectName: "translucentDrawnPlainly"; x: 320; y: 230; opacity: 0.55 }
        }
    )qml"),
              nullptr);
    QTest::qWait(50);
    const QImage shot = window.grabWindow();
    // The translucent pair is the harder one: without a layer, Qt Quick applies opacity to each
    // child by itself, so the rounds shine through the surface, and a shadow left out under the
    // card would show as a difference there.
    for (const auto &[card, plain] : {std::pair{"opaque", "opaqueDrawnPlainly"},
                                      std::pair{"translucent", "translucentDrawnPlainly"}}) {
        // Offsets from these two corners name matching pixels. The corners are 280 pixels apart
        // and the compared areas 240 wide, so one picture does not reach into the other.
        const QPoint a = find(card)->mapToScene(QPointF(0, 0)).toPoint();
        const QPoint b = find(plain)->mapToScene(QPointF(0, 0)).toPoint();
        // Keeping the largest difference and its place gives one message per card instead of one
        // for each of 240 x 190 = 45600 pixels.
        int worst = 0;
        QPoint worstAt;
        // The card and 20 pixels around it, past the widest round.
        for (int y = -20; y < 150 + 20; ++y) {
            for (int x = -20; x < 200 + 20; ++x) {
                const QColor p = shot.pixelColor(a + QPoint(x, y));
                const QColor q = shot.pixelColor(b + QPoint(x, y));
                // The channel that differs most decides, so a shift in one colour is not averaged
                // away.
                const int difference = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                                 std::abs(p.blue() - q.blue())});
                if (difference > worst) {
                    worst = difference;
                    worstAt = QPoint(x, y);
                }
            }
        }
        // Antialiased corners where a ring's inner edge meets the card's may round a shade apart.
        EXPECT_LE(worst, 3) << card << ": " << worst << " apart at " << worstAt.x() << "," << worstAt.y();
    }
}

TEST_F(Blocks, theAppBarLiftsWhileTheCardPageUnderItIsScrolled) {
    // The content is 900 high in a page of 300, so there is something to scroll. The bar knows
    // about it through the binding to body.scrolled and nothing else in this scene.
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

    // Setting contentY stands in for a scroll by hand; 120 is well within the 600 pixels that the
    // content reaches beyond the page.
    body->setProperty("contentY", 120);
    EXPECT_EQ(bar->property("elevation").toInt(), 1);
    EXPECT_TRUE(shadow->isVisible());

    body->setProperty("contentY", 0);
    EXPECT_EQ(bar->property("elevation").toInt(), 0);
}
// A long sale in a sheet: it opens at its share of the window, the handle drags it only between its bounds,
// the arrow keys move it for a keyboard user, the body scrolls what does not fit, and every opening starts
// again at the opening share. A sheet without a share keeps its content's height.
TEST_F(Blocks, aSizedSheetOpensAtItsShareAndIsDraggedOnlyBetweenItsBounds) {
    ASSERT_NE(load(R"qml(
        AppDialog {
            objectName: "sheet"; asSheet: true; sheetShare: 0.72; sheetMinShare: 0.45; sheetMaxShare: 0.95
            Repeater { model: 40; delegate: AppText { required property int index; text: "Baris " + index } }
            AppButton { objectName: "last"; text: "Cetak Ulang Struk" }
        }
        AppDialog { objectName: "plain"; asSheet: true; AppText { text: "Pilih Pembayaran" } }
    )qml"),
              nullptr);
    // A popup is a QObject but no item, so it is found through the object tree, where the visual
    // search of find would miss it.
    auto *sheet = scene->findChild<QObject *>(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);
    QQuickItem *overlayRoot = window.contentItem(); // the overlay that popups live in is one of its children
    // The contents of an open popup hang below the window's overlay, not below the scene, so the
    // search starts at the window's content item.
    const auto inSheet = [&](const char *name) { return findIn(overlayRoot, QString::fromLatin1(name)); };
    // Worked out on each call from the current heights; 0.72 of the 800 pixels is 576.
    const auto share = [&] { return sheet->property("height").toReal() / window.height(); };

    QMetaObject::invokeMethod(sheet, "open");
    // Opening may take an animation, so the end state is waited for; measured earlier, the height
    // might not have settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    EXPECT_NEAR(share(), 0.72, 0.001);
    QQuickItem *body = inSheet("sheetBody");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->property("interactive").toBool()) << "forty lines do not fit: the body scrolls";
    EXPECT_LT(body->height(), body->property("contentHeight").toReal());

    QQuickItem *handle = inSheet("sheetHandle");
    ASSERT_NE(handle, nullptr);
    // A positive distance goes down, so a negative one raises the sheet. The start is worked out
    // on each call because the handle moves along with the sheet. The way is split into ten moves,
    // since Qt Quick takes a press for a drag once the pointer has passed a threshold, and one
    // jump would not look like a hand.
    const auto drag = [&](qreal by) {
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&window, from + QPoint(0, int(by * step / 10)), 5);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, from + QPoint(0, int(by)), 5);
    };
    struct Drag {
        qreal by;
        double share;
    };
    // The drags build on one another, so their order matters. 80 of 800 pixels are a tenth: 0.72
    // becomes 0.82. Another 600 up would make 1.57 and is held at 0.95; 500 down from there would
    // make 0.325 and is held at 0.45.
    for (const Drag d : {Drag{-80, 0.82}, Drag{-600, 0.95}, Drag{500, 0.45}}) {
        SCOPED_TRACE(d.by);
        drag(d.by);
        // 0.01 is 8 pixels here, some slack for the start of a mouse drag. The opening share and
        // the key step are held to 0.001, less than a pixel.
        EXPECT_NEAR(share(), d.share, 0.01);
    }

    // The last drag left the sheet at its lower bound of 0.45, so one step of a tenth gives 0.55.
    handle->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_NEAR(share(), 0.55, 0.001) << "a keyboard user raises it by a tenth";
    QAccessibleInterface *grip = QAccessible::queryAccessibleInterface(handle);
    EXPECT_EQ(grip->role(), QAccessible::Grip);
    EXPECT_FALSE(grip->text(QAccessible::Name).isEmpty());

    QQuickItem *last = inSheet("last");
    ASSERT_NE(last, nullptr);
    // The body has to stand at its top here, or the scroll caused by the focus could not be told
    // from an earlier one.
    EXPECT_EQ(body->property("contentY").toReal(), 0);
    last->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_GT(body->property("contentY").toReal(), 0) << "the control reached by the keyboard is scrolled into sight";
    // The button's place is taken relative to the body's visible frame. Its top at 0 or below and
    // its bottom within the body's height mean that the whole button is in sight; the half pixel
    // allows for rounding.
    const QPointF lastTop = last->mapToItem(body, QPointF(0, 0));
    EXPECT_GE(lastTop.y(), 0);
    EXPECT_LE(lastTop.y() + last->height(), body->height() + 0.5);

    QMetaObject::invokeMethod(sheet, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    // The sheet was closed at 0.55, so one that remembered its last height would fail here.
    EXPECT_NEAR(share(), 0.72, 0.001) << "a new opening starts at the opening share";
    QMetaObject::invokeMethod(sheet, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));

    auto *plain = scene->findChild<QObject *>(QStringLiteral("plain"));
    QMetaObject::invokeMethod(plain, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain->property("opened").toBool(); }));
    // This sheet sets no share, so its height has to equal the implicit height that its content
    // asks for. With one line of text that stays well under half the window, 400 pixels.
    EXPECT_DOUBLE_EQ(plain->property("height").toReal(), plain->property("implicitHeight").toReal());
    EXPECT_LT(plain->property("height").toReal(), window.height() / 2.0);
    QMetaObject::invokeMethod(plain, "close");
    // Waits until the sheet is gone, so that no popup is still open or closing when TearDown
    // deletes the scene.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plain->property("visible").toBool(); }));
}
} // namespace
