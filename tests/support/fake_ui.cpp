#include "support/fake_ui.h"

void FakeUi::showSnack(QString text, SnackKind kind, int durationMs) {
    snacks.push_back({std::move(text), kind, durationMs});
}

QCoro::Task<std::optional<QVariant>> FakeUi::ask(DialogRequest request) {
    questions.push_back(request);
    co_return answer ? answer(request) : std::nullopt;
}

bool FakeUi::accepts(const QString &target) const {
    return availableTargets.isEmpty() || availableTargets.contains(target);
}

QCoro::Task<std::optional<QVariant>> FakeUi::push(QString target, QVariantMap arguments) {
    if (!accepts(target))
        co_return std::nullopt;
    navigations.push_back({QStringLiteral("push"), target, arguments, {}});
    if (pushResult)
        co_return pushResult(target, arguments);
    co_return std::nullopt;
}

bool FakeUi::replace(QString target, QVariantMap arguments) {
    if (!accepts(target))
        return false;
    navigations.push_back({QStringLiteral("replace"), target, arguments, {}});
    if (!stack.isEmpty())
        stack.removeLast();
    stack.append(target);
    return true;
}

bool FakeUi::clearAndOpen(QString target, QVariantMap arguments) {
    if (!accepts(target))
        return false;
    navigations.push_back({QStringLiteral("clear"), target, arguments, {}});
    stack = QStringList{target};
    return true;
}

void FakeUi::pop(QVariant result) {
    navigations.push_back({QStringLiteral("pop"), QString(), {}, result});
    if (stack.size() > 1)
        stack.removeLast();
}

void FakeUi::popToFirst() {
    navigations.push_back({QStringLiteral("popToFirst"), QString(), {}, {}});
    while (stack.size() > 1)
        stack.removeLast();
}

QString FakeUi::currentRoute() const { return stack.isEmpty() ? QString() : stack.last(); }

QStringList FakeUi::snackTexts() const {
    QStringList out;
    for (const auto &s : snacks)
        out << s.text;
    return out;
}

QStringList FakeUi::navigationTargets() const {
    QStringList out;
    for (const auto &n : navigations)
        out << n.target;
    return out;
}
