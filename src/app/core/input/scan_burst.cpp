/*
 * Sorts a stream of key presses into typing and scanned codes. feed collects characters into a
 * burst and ends it on a late key, an auto-repeat or Enter, while expire ends it when no key
 * follows. Both return the actions for the caller to carry out in order. The held keys, the
 * character already handed on and the count describe one burst and are reset together.
 */
#include "core/input/scan_burst.h"

bool KeyStroke::isCharacter() const {
    if (text.size() != 1 || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Leaves out control characters, such as the carriage return that Enter may carry as its text.
    return text.at(0).isPrint();
}

// Turns the held keys into deliveries in the order pressed. The character in typedAtOnce is only
// forgotten, since delivering it here would type it twice.
std::vector<ScanBurstDetector::Action> ScanBurstDetector::releaseAll() {
    std::vector<Action> actions;
    actions.reserve(held.size());
    for (KeyStroke &key : held)
        actions.push_back({Action::Kind::Deliver, std::move(key), {}});
    held.clear();
    typedAtOnce.reset();
    burstCharacters = 0;
    return actions;
}

std::vector<ScanBurstDetector::Action> ScanBurstDetector::feed(const KeyStroke &key, bool firstAtOnce) {
    std::vector<Action> actions;
    // A pause since the last character: what is held was typed by a person.
    if (isHolding() && key.timeMs > deadline())
        actions = releaseAll();

    if (key.autoRepeat) {
        // A key held down repeats quickly too, but it is a person's key.
        for (Action &action : releaseAll())
            actions.push_back(std::move(action));
        actions.push_back({Action::Kind::Deliver, key, {}});
        return actions;
    }
    if (key.isCharacter()) {
        const bool opensBurst = !isHolding();
        ++burstCharacters;
        // Only characters move the deadline; another key held during the burst does not extend it.
        lastCharacterMs = key.timeMs;
        if (opensBurst && firstAtOnce) {
            typedAtOnce = key;
            actions.push_back({Action::Kind::Deliver, key, {}, true});
        } else {
            held.push_back(key);
        }
        return actions;
    }
    if (!isHolding()) {
        actions.push_back({Action::Kind::Deliver, key, {}});
        return actions;
    }
    if (key.isEnter() && !(key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // With one character handed on at once and three held, the count is 4 and Enter completes
        // a code.
        if (burstCharacters >= minLength) {
            QString code = typedAtOnce ? typedAtOnce->text : QString();
            std::vector<KeyStroke> waiting;
            for (KeyStroke &stroke : held) {
                if (stroke.isCharacter())
                    code += stroke.text;
                else
                    waiting.push_back(std::move(stroke));
            }
            actions.push_back({Action::Kind::Scan, {}, code.trimmed(), typedAtOnce.has_value()});
            held.clear();
            typedAtOnce.reset();
            burstCharacters = 0;
            for (KeyStroke &stroke : waiting)
                actions.push_back({Action::Kind::Deliver, std::move(stroke), {}});
            return actions;
        }
        for (Action &action : releaseAll())
            actions.push_back(std::move(action));
        actions.push_back({Action::Kind::Deliver, key, {}});
        return actions;
    }
    // Any other key waits behind the held characters, so the order of what the cashier pressed holds.
    held.push_back(key);
    return actions;
}

// With the last character at 100 ms the deadline is 140: expire(140) releases, though a key
// stamped 140 still joins the burst in feed.
std::vector<ScanBurstDetector::Action> ScanBurstDetector::expire(quint64 nowMs) {
    if (!isHolding() || nowMs < deadline())
        return {};
    return releaseAll();
}
