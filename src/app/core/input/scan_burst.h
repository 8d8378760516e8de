#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>
#include <vector>

/// One key press as the keyboard layer sees it.
struct KeyStroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;         // what the key types; empty for keys that type nothing
    quint64 timeMs = 0;   // when it was pressed, from the platform's event clock
    bool autoRepeat = false;

    /// One printable character typed without Ctrl, Alt or Meta (Shift is how a scanner types capitals).
    [[nodiscard]] bool isCharacter() const;
    [[nodiscard]] bool isEnter() const { return key == Qt::Key_Return || key == Qt::Key_Enter; }
};

/// Tells a USB hand scanner from a person typing. A scanner types a whole code followed by Enter, each key a
/// few milliseconds after the last; nobody types several characters in a row that fast. Character keys are
/// therefore held back while they come faster than `maxGapMs` apart:
/// - Enter within the gap after at least `minLength` held characters makes them a scanned code; neither
///   the characters nor the Enter reach the focused field or a shortcut.
/// - Otherwise (a pause, a short burst, an auto-repeated key) the held keys are handed on, in order, as
///   typing; the delay is below what a person notices.
/// Other keys pressed while characters are held (a shortcut pressed during a scan) wait and are handed on
/// after the code, so neither is lost.
class ScanBurstDetector {
public:
    /// 40 ms: scanners send a key every 1–15 ms; the quickest typists stay above 50 ms between keys
    /// for more than a pair of keys.
    static constexpr quint64 maxGapMs = 40;
    /// Product codes are at least this long (EAN-8 has 8 digits; short SKUs have 4 or more).
    static constexpr int minLength = 4;

    /// What to do, in order.
    struct Action {
        enum class Kind { Deliver, Scan } kind = Kind::Deliver;
        KeyStroke key; // Deliver: the key to hand on
        QString code;  // Scan: the code, trimmed
    };

    /// Takes the next key press; returns what to do now (empty while keys are being held).
    [[nodiscard]] std::vector<Action> feed(const KeyStroke &key);
    /// Called once no key came for `maxGapMs`: hands on what is held.
    [[nodiscard]] std::vector<Action> expire(quint64 nowMs);
    [[nodiscard]] bool isHolding() const { return !held.empty(); }
    /// When expire should be called next; meaningful while holding.
    [[nodiscard]] quint64 deadline() const { return lastCharacterMs + maxGapMs; }

private:
    std::vector<Action> releaseAll();
    std::vector<KeyStroke> held;
    quint64 lastCharacterMs = 0;
    int heldCharacters = 0;
};
