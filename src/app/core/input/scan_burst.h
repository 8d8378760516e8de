#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>
#include <optional>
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
/// few milliseconds after the last; nobody types several characters in a row that fast. A burst is the run of
/// characters that come less than `maxGapMs` apart:
/// - Enter within the gap after at least `minLength` characters of the burst makes them a scanned code;
///   neither the characters nor the Enter reach the focused field or a shortcut.
/// - Otherwise (a pause, a short burst, an auto-repeated key) the burst was typing and its keys are handed on,
///   in order; the delay is below what a person notices.
/// The first character of a burst may go on at once (`firstAtOnce`, when a text field has the focus): a
/// person's keys come further apart than the gap, so each one is then typed without any wait. Should the
/// burst turn out to be a code, its Scan action says that character must be taken back out of the field.
/// Later characters of a burst are held back until it is told which it was.
/// Other keys pressed during a burst (a shortcut pressed during a scan) wait and are handed on after the
/// code, so neither is lost.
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
        /// Deliver: the first character of a burst, handed on before it is known whether a scanner sent it.
        /// Scan: that character went on and is part of the code; the field it went to must get back what it
        /// held before.
        bool firstAtOnce = false;
    };

    /// Takes the next key press; returns what to do now (empty while keys are being held). With
    /// `firstAtOnce`, a character that opens a burst is handed on at once instead of held.
    [[nodiscard]] std::vector<Action> feed(const KeyStroke &key, bool firstAtOnce = false);
    /// Called once no key came for `maxGapMs`: hands on what is held and ends the burst.
    [[nodiscard]] std::vector<Action> expire(quint64 nowMs);
    /// Whether a burst is open: keys are held, or a character went on at once and may yet be part of a code.
    [[nodiscard]] bool isHolding() const { return !held.empty() || typedAtOnce; }
    /// When expire should be called next; meaningful while holding.
    [[nodiscard]] quint64 deadline() const { return lastCharacterMs + maxGapMs; }

private:
    std::vector<Action> releaseAll();
    std::vector<KeyStroke> held;
    std::optional<KeyStroke> typedAtOnce; // the burst's first character, already handed on
    quint64 lastCharacterMs = 0;
    int burstCharacters = 0; // the burst's characters, the one handed on at once among them
};
