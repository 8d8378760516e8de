#pragma once

#include "core/input/scan_burst.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

class ScreenShortcuts;
class QCoreApplication;
class Ui;

/// Every key press of the application passes here before the focused element sees it. Two things happen:
/// hand-scanner bursts are told apart from typing (ScanBurstDetector) and go to the code look-up of the
/// screen on top, and shortcut keys go to that screen's ScreenShortcuts.
///
/// Enter is reconciled this way: in a focused text field that holds text it submits that text (the field
/// gets it); otherwise it is the screen's shortcut. A scanner's Enter ends its code and is neither.
///
/// While no screen takes scanned codes, keys are not held back at all. While one does and a text field has
/// the focus, the first character of a burst is typed at once, so a person's typing is never delayed; a burst
/// that proves to be a scanner's code gives the field back the text and cursor it had before.
class KeyboardInput : public QObject {
    Q_OBJECT
public:
    explicit KeyboardInput(Ui &ui, QObject *parent = nullptr);

    /// Starts seeing the key presses of every window of `app`.
    void watch(QCoreApplication &app);

    void add(ScreenShortcuts *shortcuts);
    void remove(ScreenShortcuts *shortcuts);

    /// Takes one key press meant for `window`, as the platform delivers it; true when it was handled here
    /// (or is held for a moment) and must not be delivered by Qt.
    bool takeKeyPress(QWindow *window, const KeyStroke &key);

signals:
    /// A scanned code arrived while no screen could take it (a dialog or another screen was on top).
    void scanIgnored(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool takesScans() const;
    void perform(std::vector<ScanBurstDetector::Action> actions);
    bool offerToShortcuts(const KeyStroke &key);
    void deliver(const KeyStroke &key);
    void takeScan(const QString &code);
    [[nodiscard]] static bool focusedFieldHoldsText();
    /// The focused single-line text field, when it takes typing.
    [[nodiscard]] static QObject *focusedTextInput();
    /// Gives the field a burst's first character went to the text and cursor it had before.
    void restoreField();

    Ui &ui;
    ScanBurstDetector detector;
    QTimer expiry;
    QPointer<QWindow> target;
    QList<QPointer<ScreenShortcuts>> screens;
    bool delivering = false;
    /// The field and what it held before a burst's first character went into it.
    struct FieldBefore {
        QPointer<QObject> field;
        QString text;
        int cursor = 0;
    } fieldBefore;
};
