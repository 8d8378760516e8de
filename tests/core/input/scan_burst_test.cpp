#include "core/input/scan_burst.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One step of a recorded key sequence: a key pressed at a time, or the quiet-time check at a time.
struct Step {
    quint64 ms;
    int key = 0;
    std::string text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
    bool expire = false;
};

Step typed(quint64 ms, const char *text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {ms, int(QChar::fromLatin1(text[0]).toUpper().unicode()), text, modifiers, false, false};
}
Step key(quint64 ms, int key) {
    return {ms, key, "", Qt::NoModifier, false, false};
}
Step quiet(quint64 ms) {
    return {ms, 0, "", Qt::NoModifier, false, true};
}
// A scanner typing `code` from `start`, one key every `gap` ms, Enter last.
std::vector<Step> scanned(const char *code, quint64 start = 0, quint64 gap = 6) {
    std::vector<Step> steps;
    quint64 at = start;
    for (const char *c = code; *c; ++c, at += gap)
        steps.push_back({at, int(QChar::fromLatin1(*c).toUpper().unicode()), std::string(1, *c), Qt::NoModifier, false,
                         false});
    steps.push_back(key(at, Qt::Key_Return));
    return steps;
}
// The same, typed by a person at `gap` ms a key.
std::vector<Step> typedSlowly(const char *code, quint64 gap = 140) {
    return scanned(code, 0, gap);
}

std::string nameOf(const KeyStroke &stroke) {
    switch (stroke.key) {
    case Qt::Key_Return: return "Enter";
    case Qt::Key_F2: return "F2";
    case Qt::Key_Backspace: return "Backspace";
    default: return stroke.text.toStdString();
    }
}

// What the detector did, in order: a key handed on by its name ("a", "Enter"; "a at once" for the first of a
// burst handed on before it is known to be typing), "scan CODE" ("scan CODE, take back" when its first
// character went on at once).
std::vector<std::string> run(const std::vector<Step> &steps, bool firstAtOnce) {
    ScanBurstDetector detector;
    std::vector<std::string> seen;
    for (const Step &step : steps) {
        std::vector<ScanBurstDetector::Action> actions;
        if (step.expire) {
            actions = detector.expire(step.ms);
        } else {
            actions = detector.feed(
                KeyStroke{step.key, step.modifiers, QString::fromStdString(step.text), step.ms, step.autoRepeat},
                firstAtOnce);
        }
        for (const auto &action : actions) {
            const bool scan = action.kind == ScanBurstDetector::Action::Kind::Scan;
            std::string name = scan ? "scan " + action.code.toStdString() : nameOf(action.key);
            if (action.firstAtOnce)
                name += scan ? ", take back" : " at once";
            seen.push_back(name);
        }
    }
    return seen;
}

// F2 pressed in the middle of a scanner's code "1234".
std::vector<Step> f2DuringAScan() {
    return {typed(0, "1"), typed(6, "2"), key(9, Qt::Key_F2), typed(12, "3"), typed(18, "4"), key(24, Qt::Key_Return)};
}
// A key held down: its repeats come as fast as a scanner's keys.
std::vector<Step> keyHeldDown() {
    return {{0, 'A', "a", Qt::NoModifier, false, false}, {30, 'A', "a", Qt::NoModifier, true, false},
            {60, 'A', "a", Qt::NoModifier, true, false}};
}

std::vector<Step> join(std::vector<Step> a, const std::vector<Step> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char *name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

void expectEach(const std::vector<Case> &cases, bool firstAtOnce) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.steps, firstAtOnce), c.expected);
    }
}

TEST(ScanBurstDetector, TellsAScannerFromAPerson) {
    expectEach({
        {"a scanner's code and Enter become one code", scanned("8991234567890"), {"scan 8991234567890"}},
        {"a scanner at the slowest gap still counts", scanned("KS-01", 0, ScanBurstDetector::maxGapMs),
         {"scan KS-01"}},
        {"the same code typed by a person is typing, Enter included",
         typedSlowly("8991"),
         {"8", "9", "9", "1", "Enter"}},
        {"a burst shorter than a code is typing", scanned("123"), {"1", "2", "3", "Enter"}},
        {"a fast burst and then a pause before Enter is typing",
         {typed(0, "1"), typed(5, "2"), typed(10, "3"), typed(15, "4"), key(200, Qt::Key_Return)},
         {"1", "2", "3", "4", "Enter"}},
        {"fast characters that stop without Enter are handed on once it is quiet",
         {typed(0, "a"), typed(8, "b"), typed(16, "c"), typed(24, "d"), quiet(24 + ScanBurstDetector::maxGapMs)},
         {"a", "b", "c", "d"}},
        {"a check before the gap is over hands on nothing",
         {typed(0, "a"), quiet(10), typed(20, "b")},
         {}},
        {"F2 pressed during a scan waits for the code",
         f2DuringAScan(),
         {"scan 1234", "F2"}},
        {"F2 during fast typing that is not a code keeps its place",
         {typed(0, "1"), typed(6, "2"), key(9, Qt::Key_F2), quiet(6 + ScanBurstDetector::maxGapMs)},
         {"1", "2", "F2"}},
        {"a key held down is a person's key",
         keyHeldDown(),
         {"a", "a", "a"}},
        {"Ctrl with a letter is no character",
         {typed(0, "c", Qt::ControlModifier)},
         {"c"}},
        {"capitals typed with Shift belong to the code",
         {typed(0, "K", Qt::ShiftModifier), typed(5, "S", Qt::ShiftModifier), typed(10, "-"), typed(15, "0"),
          typed(20, "1"), key(25, Qt::Key_Return)},
         {"scan KS-01"}},
        {"Enter alone is handed on at once", {key(0, Qt::Key_Return)}, {"Enter"}},
        {"two scans in a row are two codes", join(scanned("11112222"), scanned("33334444", 200)),
         {"scan 11112222", "scan 33334444"}},
        {"typing, then a scan", join(typedSlowly("ab"), scanned("12345678", 1000)),
         {"a", "b", "Enter", "scan 12345678"}},
    }, false);
}

// With a text field focused, each burst's first character is typed at once: a person's keys are never held,
// and a scanner's code says that its first character must come out of the field again.
TEST(ScanBurstDetector, TypesAFieldsFirstCharacterAtOnceAndAScanTakesItBack) {
    expectEach({
        {"a person's keys each go on at once", typedSlowly("8991"),
         {"8 at once", "9 at once", "9 at once", "1 at once", "Enter"}},
        {"a scanner's code takes its first character back", scanned("8991234567890"),
         {"8 at once", "scan 8991234567890, take back"}},
        {"a code of the shortest length is still a code", scanned("KS01"), {"K at once", "scan KS01, take back"}},
        {"a burst shorter than a code is typing", scanned("123"), {"1 at once", "2", "3", "Enter"}},
        {"fast typing holds only the characters after the first until it is quiet",
         {typed(0, "a"), typed(8, "b"), typed(16, "c"), quiet(16 + ScanBurstDetector::maxGapMs)},
         {"a at once", "b", "c"}},
        {"a pause starts a new burst whose first character goes on at once",
         {typed(0, "a"), typed(8, "b"), typed(200, "c")},
         {"a at once", "b", "c at once"}},
        {"F2 during a scan still waits for the code",
         f2DuringAScan(),
         {"1 at once", "scan 1234, take back", "F2"}},
        {"a key held down is a person's key",
         keyHeldDown(),
         {"a at once", "a", "a"}},
        {"two scans in a row each take their first character back",
         join(scanned("11112222"), scanned("33334444", 200)),
         {"1 at once", "scan 11112222, take back", "3 at once", "scan 33334444, take back"}},
    }, true);
}

} // namespace
