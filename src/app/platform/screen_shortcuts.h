#pragma once

#include "core/input/scan_burst.h"
#include "core/screens.h"

#include <QObject>
#include <functional>

class KeyboardInput;
class Ui;

/// The shortcut keys of one screen, heard application-wide but only while that screen is the topmost one
/// and no dialog covers it. A state class makes one for its screen and fills in the keys it uses; the
/// screen also takes codes from a hand scanner when it sets `onScannedCode`.
class ScreenShortcuts : public QObject {
    Q_OBJECT
public:
    ScreenShortcuts(KeyboardInput &keyboard, Ui &ui, Screen screen, QObject *parent = nullptr);
    ~ScreenShortcuts() override;

    std::function<void()> onF1;
    std::function<void()> onF2;
    std::function<void()> onF3;
    std::function<void()> onF5;
    std::function<void()> onEscape;
    std::function<void()> onEnter;
    /// A code that a hand scanner typed, wherever the focus was.
    std::function<void(const QString &)> onScannedCode;

    [[nodiscard]] Screen screen() const { return owner; }
    /// The screen is the topmost one and no dialog is open over it.
    [[nodiscard]] bool isCurrent() const;
    /// Runs the action for a key press; true when the key was handled (and goes no further). Key-up and
    /// auto-repeated presses are never handled; modifiers are not looked at (Ctrl+F2 is F2).
    bool handleKey(const KeyStroke &key);
    /// Hands a scanned code to the screen; false when this screen takes no codes or is not current.
    bool takeScannedCode(const QString &code);

private:
    KeyboardInput &keyboard;
    Ui &ui;
    Screen owner;
};
