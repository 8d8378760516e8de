/*
 * Registers with the keyboard input for as long as the object lives, so that input must outlive
 * it. Keys and codes are acted on only while the screen is current, and the returned bool tells
 * the caller whether to keep looking.
 */
#include "platform/screen_shortcuts.h"

#include "platform/keyboard_input.h"
#include "core/ui.h"

ScreenShortcuts::ScreenShortcuts(KeyboardInput &keyboard, Ui &ui, Screen screen, QObject *parent)
    : QObject(parent), keyboard(keyboard), ui(ui), owner(screen) {
    keyboard.add(this);
}

ScreenShortcuts::~ScreenShortcuts() {
    keyboard.remove(this);
}

bool ScreenShortcuts::isCurrent() const {
    return ui.currentScreen() == owner && !ui.isDialogOpen();
}

bool ScreenShortcuts::handleKey(const KeyStroke &key) {
    if (key.autoRepeat || !isCurrent())
        return false;
    // An unset action reports false, so the key goes on: F5 without onF5 is offered to the next
    // screen and then to the focused item.
    const auto run = [](const std::function<void()> &action) {
        if (!action)
            return false;
        action();
        return true;
    };
    switch (key.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return run(onEnter);
    case Qt::Key_F1:
        return run(onF1);
    case Qt::Key_F2:
        return run(onF2);
    case Qt::Key_F3:
        return run(onF3);
    case Qt::Key_F5:
        return run(onF5);
    case Qt::Key_Escape:
        return run(onEscape);
    default:
        return false;
    }
}

bool ScreenShortcuts::takeScannedCode(const QString &code) {
    if (!onScannedCode || !isCurrent())
        return false;
    onScannedCode(code);
    return true;
}
