#include "platform/keyboard_input.h"

#include "core/logging.h"
#include "platform/screen_shortcuts.h"
#include "core/ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

KeyboardInput::KeyboardInput(Ui &ui, QObject *parent) : QObject(parent), ui(ui) {
    expiry.setSingleShot(true);
    // A little past the gap, so that a key on its way is not taken for the end of the burst.
    expiry.setInterval(int(ScanBurstDetector::maxGapMs) + 10);
    connect(&expiry, &QTimer::timeout, this, [this] { perform(detector.expire(detector.deadline())); });
}

void KeyboardInput::watch(QCoreApplication &app) {
    app.installEventFilter(this);
}

void KeyboardInput::add(ScreenShortcuts *shortcuts) {
    screens.append(shortcuts);
}

void KeyboardInput::remove(ScreenShortcuts *shortcuts) {
    screens.removeAll(shortcuts);
    screens.removeAll(nullptr);
}

bool KeyboardInput::takesScans() const {
    return std::any_of(screens.cbegin(), screens.cend(),
                       [](const QPointer<ScreenShortcuts> &screen) { return screen && screen->onScannedCode; });
}

bool KeyboardInput::eventFilter(QObject *watched, QEvent *event) {
    // Key events reach the window first and are then passed on to the focused item; only the first
    // delivery is looked at, and never one this class makes itself.
    if (event->type() != QEvent::KeyPress || delivering || !watched->isWindowType())
        return false;
    const auto *press = static_cast<QKeyEvent *>(event);
    const KeyStroke key{press->key(), press->modifiers(), press->text(), press->timestamp(), press->isAutoRepeat()};
    return takeKeyPress(static_cast<QWindow *>(watched), key);
}

bool KeyboardInput::takeKeyPress(QWindow *window, const KeyStroke &key) {
    if (!takesScans() && !detector.isHolding())
        return offerToShortcuts(key);
    target = window;
    QObject *field = key.isCharacter() ? focusedTextInput() : nullptr;
    std::vector<ScanBurstDetector::Action> actions = detector.feed(key, field != nullptr);
    if (field && std::any_of(actions.cbegin(), actions.cend(), [](const auto &a) { return a.firstAtOnce; }))
        fieldBefore = {field, field->property("text").toString(), field->property("cursorPosition").toInt()};
    if (detector.isHolding())
        expiry.start();
    else
        expiry.stop();
    // The common case, a key that nothing held back: Qt delivers the original event itself.
    if (actions.size() == 1 && actions.front().kind == ScanBurstDetector::Action::Kind::Deliver &&
        actions.front().key.timeMs == key.timeMs && actions.front().key.key == key.key)
        return offerToShortcuts(key);
    perform(std::move(actions));
    return true;
}

void KeyboardInput::perform(std::vector<ScanBurstDetector::Action> actions) {
    for (const ScanBurstDetector::Action &action : actions) {
        if (action.kind == ScanBurstDetector::Action::Kind::Scan) {
            if (action.firstAtOnce)
                restoreField();
            takeScan(action.code);
        } else if (!offerToShortcuts(action.key)) {
            deliver(action.key);
        }
    }
}

bool KeyboardInput::offerToShortcuts(const KeyStroke &key) {
    if (key.isEnter() && focusedFieldHoldsText())
        return false;
    // The newest screen first: it is the one on top when two are current at once.
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        if (*it && (*it)->handleKey(key))
            return true;
    }
    return false;
}

void KeyboardInput::deliver(const KeyStroke &key) {
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text, key.autoRepeat);
    press.setTimestamp(key.timeMs);
    const QScopedValueRollback guard(delivering, true);
    QCoreApplication::sendEvent(target, &press);
}

void KeyboardInput::takeScan(const QString &code) {
    if (code.isEmpty())
        return;
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        if (*it && (*it)->takeScannedCode(code))
            return;
    }
    // Typing the code into whatever field is on top (a cash amount, a discount) would be worse than
    // dropping it; the cashier is told.
    qCInfo(lcUi).noquote() << "scanned code ignored: no screen on top takes codes";
    ui.showSnack(QStringLiteral("Barcode %1 diabaikan: tutup jendela yang terbuka untuk memindai.").arg(code),
                 SnackKind::Error);
    emit scanIgnored(code);
}

bool KeyboardInput::focusedFieldHoldsText() {
    QObject *focus = QGuiApplication::focusObject();
    if (!focus || !focus->inherits("QQuickTextInput"))
        return false;
    return !focus->property("text").toString().trimmed().isEmpty();
}

QObject *KeyboardInput::focusedTextInput() {
    QObject *focus = QGuiApplication::focusObject();
    if (!focus || !focus->inherits("QQuickTextInput") || focus->property("readOnly").toBool())
        return nullptr;
    return focus;
}

void KeyboardInput::restoreField() {
    const FieldBefore before = std::exchange(fieldBefore, {});
    // Only when the character changed it: a field that refused it (a validator, a length limit) is as it was.
    if (!before.field || before.field->property("text").toString() == before.text)
        return;
    before.field->setProperty("text", before.text);
    before.field->setProperty("cursorPosition", before.cursor);
}
