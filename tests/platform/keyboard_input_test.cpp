/*
 * Sends key events with chosen timestamps to a real window and checks where they end up: in the
 * focused text field, at a screen's shortcut, or at the screen as one scanned code. Speed tells a
 * scanner from a person, so the fixture keeps its own clock and moves it on with each press
 * instead of really waiting. KeyboardInput watches the application, and the ScreenShortcuts
 * objects write what they were asked to do into one list, whose order the tests compare. Only
 * characters already held back need real time to pass before they are released.
 */
#include "platform/screen_shortcuts.h"
#include "platform/keyboard_input.h"
#include "support/fake_ui.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// A window with one text field under the application-wide keyboard layer, and the catalogue's and the
// cart's shortcuts recording what they were asked to do.
class KeyboardInputTest : public ::testing::Test {
protected:
    FakeUi ui;
    KeyboardInput keyboard{ui};
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *root = nullptr;
    QObject *field = nullptr;
    std::vector<std::string> done;
    // Declared after `keyboard`, which they are built on, so they are destroyed before it.
    std::unique_ptr<ScreenShortcuts> catalogue;
    std::unique_ptr<ScreenShortcuts> cart;
    // Milliseconds for the event timestamps, unrelated to real time.
    quint64 clock = 1000;

    void SetUp() override {
        keyboard.watch(*QCoreApplication::instance());
        ui.stack = {Screen::Products};
        QQmlComponent component(&engine);
        // The counter makes it visible whether an Enter got as far as the field.
        component.setData("import QtQuick\nItem { width: 400; height: 200\n"
                          "  TextInput { objectName: \"field\"; width: 300; height: 40; focus: true\n"
                          "    property int submitted: 0; onAccepted: submitted++ } }",
                          QUrl());
        root = qobject_cast<QQuickItem *>(component.create());
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        // This only places the item in the window and does not hand over ownership, so TearDown
        // deletes it.
        root->setParentItem(window.contentItem());
        window.resize(400, 200);
        window.show();
        window.requestActivate();
        // Both waits are needed: keys sent to the window reach the text field only once the window
        // and then the field have the focus.
        ASSERT_TRUE(waitUntil([this] { return QGuiApplication::focusWindow() == &window; }));
        field = root->findChild<QObject *>("field");
        ASSERT_TRUE(waitUntil([this] { return QGuiApplication::focusObject() == field; }));

        catalogue = std::make_unique<ScreenShortcuts>(keyboard, ui, Screen::Products);
        catalogue->onF1 = [this] { done.push_back("catalogue F1"); };
        catalogue->onF5 = [this] { done.push_back("catalogue F5"); };
        catalogue->onScannedCode = [this](const QString &code) { done.push_back("catalogue code " + code.toStdString()); };
    }
    void TearDown() override { delete root; }

    // Presses a key `after` milliseconds past the previous press and releases it 1 ms later. The
    // release does not move the clock, so gaps run from press to press. The default of 150 is
    // typing speed.
    void press(int key, const QString &text = {}, quint64 after = 150, bool repeat = false,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        clock += after;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, repeat);
        // An event built by hand has no usable timestamp, and without one all keys would seem to
        // arrive together.
        event.setTimestamp(clock);
        QCoreApplication::sendEvent(&window, &event);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, repeat);
        release.setTimestamp(clock + 1);
        QCoreApplication::sendEvent(&window, &release);
    }
    void type(const QString &text, quint64 gap) {
        // Qt's codes for letters and digits equal their upper-case characters, so "k" is sent as
        // key 75 with the text "k".
        for (const QChar c : text)
            press(c.toUpper().unicode(), QString(c), gap);
    }
    void scan(const QString &code) {
        clock += 150; // a scan starts apart from any key before it
        type(code, 5);
        press(Qt::Key_Return, QStringLiteral("\r"), 5);
    }
    QString fieldText() const { return field->property("text").toString(); }
    int submitted() const { return field->property("submitted").toInt(); }
    // The condition never holds, so this always waits the full time, twice the largest gap within
    // a scan, while the event loop keeps running.
    void settle() { waitUntil([] { return false; }, int(ScanBurstDetector::maxGapMs) * 2); }
};

TEST_F(KeyboardInputTest, AScannerBurstGoesToTheScreenAndLeavesNothingInTheField) {
    scan(QStringLiteral("8991234567890"));
    EXPECT_EQ(done, (std::vector<std::string>{"catalogue code 8991234567890"}));
    EXPECT_EQ(fieldText(), "");
    // The Enter that ends a scan is swallowed with the code; otherwise the field would be
    // submitted empty.
    EXPECT_EQ(submitted(), 0);
}

TEST_F(KeyboardInputTest, TheSameCodeTypedSlowlyIsTypedAndEnterSubmitsTheField) {
    // The tests count on 140 ms being longer than the scanner's largest gap and 5 ms being
    // shorter; changing that limit past either value breaks them.
    type(QStringLiteral("8991"), 140);
    press(Qt::Key_Return, QStringLiteral("\r"), 140);
    EXPECT_EQ(fieldText(), "8991");
    EXPECT_EQ(submitted(), 1);
    EXPECT_TRUE(done.empty());
}

TEST_F(KeyboardInputTest, FastTypingWithoutEnterReachesTheFieldOnceItIsQuiet) {
    type(QStringLiteral("abcd"), 5);
    EXPECT_EQ(fieldText(), "a"); // the first character goes in at once, the rest wait to be told from a scan
    settle();
    EXPECT_EQ(fieldText(), "abcd");
}

TEST_F(KeyboardInputTest, TypingReachesTheFieldAtOnceAndAScanLeavesTheFieldAsItWas) {
    press('K', QStringLiteral("k"));
    EXPECT_EQ(fieldText(), "k"); // no wait, not even the gap that tells a scanner from typing
    press('O', QStringLiteral("o"));
    EXPECT_EQ(fieldText(), "ko");
    // The cursor stands between the two letters, so the scan's first character goes in there and
    // gives "k8o". Once the burst proves to be a scan, that character has to come out again and
    // the cursor return to 1.
    field->setProperty("cursorPosition", 1);

    scan(QStringLiteral("8991234567890"));
    EXPECT_EQ(done, (std::vector<std::string>{"catalogue code 8991234567890"}));
    EXPECT_EQ(fieldText(), "ko");
    EXPECT_EQ(field->property("cursorPosition").toInt(), 1);
    EXPECT_EQ(submitted(), 0);

    // A read-only field takes no typing: the burst is held whole, nothing goes in and nothing comes back.
    field->setProperty("readOnly", true);
    scan(QStringLiteral("12345678"));
    EXPECT_EQ(done.back(), "catalogue code 12345678");
    EXPECT_EQ(fieldText(), "ko");
}

TEST_F(KeyboardInputTest, EnterIsTheScreensShortcutOnlyWhenNoFieldHoldsText) {
    // A second set of shortcuts on the same screen. The catalogue's set has no action for Enter,
    // so the key must find its way to the one that does.
    cart = std::make_unique<ScreenShortcuts>(keyboard, ui, Screen::Products);
    cart->onEnter = [this] { done.push_back("enter"); };
    press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(done, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(submitted(), 0);

    type(QStringLiteral("kopi"), 150);
    press(Qt::Key_Enter, QStringLiteral("\r")); // the keypad's Enter
    // Still the single entry from before: with "kopi" in the field, Enter belongs to the field.
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(submitted(), 1);
}

TEST_F(KeyboardInputTest, AShortcutDuringAScanWaitsForTheCode) {
    type(QStringLiteral("1234"), 5);
    // Arrives 3 ms after the "4", in the middle of the burst. It must neither cut the code in two
    // nor run ahead of it, so the list shows the whole code first and F1 second.
    press(Qt::Key_F1, {}, 3);
    type(QStringLiteral("5678"), 5);
    press(Qt::Key_Return, QStringLiteral("\r"), 5);
    EXPECT_EQ(done, (std::vector<std::string>{"catalogue code 12345678", "catalogue F1"}));
    EXPECT_EQ(fieldText(), "");
}

TEST_F(KeyboardInputTest, WithADialogOpenShortcutsAreSilentAndAScanIsDroppedWithAMessage) {
    ui.dialogOpen = true;
    press(Qt::Key_F5);
    scan(QStringLiteral("8991234567890"));
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(fieldText(), ""); // nothing typed into the dialog's field either
    // The cashier is told which code was lost, as an error that names it.
    ASSERT_FALSE(ui.snacks.empty());
    EXPECT_EQ(ui.snacks.back().kind, SnackKind::Error);
    EXPECT_TRUE(ui.snacks.back().text.contains("8991234567890"));

    ui.dialogOpen = false;
    press(Qt::Key_F5);
    // Exactly one entry: the F5 pressed while the dialog was open was dropped, not saved for
    // later.
    EXPECT_EQ(done, (std::vector<std::string>{"catalogue F5"}));
}

TEST_F(KeyboardInputTest, OnlyTheTopmostScreenHearsItsKeys) {
    struct Case {
        const char *name;
        QList<Screen> stack;
        int key;
        bool repeat;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> expected;
    };
    // The last screen in a stack is the topmost one. A row that expects nothing passes only if no
    // action ran at all.
    const Case cases[] = {
        {"the catalogue on top", {Screen::Products}, Qt::Key_F5, false, Qt::NoModifier, {"catalogue F5"}},
        {"modifiers are not looked at", {Screen::Products}, Qt::Key_F5, false, Qt::ControlModifier, {"catalogue F5"}},
        {"an auto-repeated key is not a shortcut", {Screen::Products}, Qt::Key_F5, true, Qt::NoModifier, {}},
        {"another screen over the catalogue", {Screen::Products, Screen::Login}, Qt::Key_F5, false, Qt::NoModifier, {}},
        {"a key the screen has no action for", {Screen::Products}, Qt::Key_F2, false, Qt::NoModifier, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        done.clear();
        ui.stack = c.stack;
        press(c.key, {}, 150, c.repeat, c.modifiers);
        EXPECT_EQ(done, c.expected);
    }
}

TEST_F(KeyboardInputTest, WithoutAScreenThatTakesCodesNothingIsHeldBack) {
    // No other screen takes codes now, so there is no reason to wait. The same 5 ms typing that
    // showed only its first character in the test above goes in whole, without settle(), and the
    // fast Enter submits the field.
    catalogue.reset();
    type(QStringLiteral("1234"), 5);
    EXPECT_EQ(fieldText(), "1234");
    press(Qt::Key_Return, QStringLiteral("\r"), 5);
    EXPECT_EQ(submitted(), 1);
}

} // namespace
