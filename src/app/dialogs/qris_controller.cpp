/*
 * Polls the server about one QRIS payment and answers the dialog once. `start` runs a repeating
 * timer whose ticks call `checkStatus`; a final state found there, or `cancel`, goes through
 * `settle`, where `finished` lets only the first outcome pass.
 */
#include "dialogs/qris_controller.h"

#include "core/util/json_readers.h"
#include "core/util/rupiah.h"
#include "services/api/api_service.h"

#include <QPointer>

QrisController::QrisController(ApiService &api, QString invoice, QString qrUrl, double total, QObject *parent)
    : DialogController(parent), AnswersWith(this), api(api), invoice(std::move(invoice)), address(std::move(qrUrl)), total(total) {
    connect(&timer, &QTimer::timeout, this, [this] { (void)checkStatus(); });
}

QString QrisController::totalText() const { return QStringLiteral("Total: ") + Rupiah::format(total); }

void QrisController::start() {
    if (finished || timer.isActive())
        return;
    timer.start(pollInterval);
}

void QrisController::cancel() { settle(QrisOutcome::Cancelled); }

void QrisController::settle(QrisOutcome outcome) {
    if (finished)
        return;
    // Set before answering, so a check still waiting for the server sees it on return and settles
    // nothing.
    finished = true;
    timer.stop();
    answerWith(outcome);
}

QCoro::Task<> QrisController::checkStatus() {
    if (finished) {
        timer.stop();
        co_return;
    }
    // A slow server gets one question at a time; the ticks go on and ask again once it has answered.
    if (asking)
        co_return;
    asking = true;
    ++sent;
    QPointer<QrisController> self(this);
    const nlohmann::ordered_json answer = co_await api.checkSaleStatus(invoice);
    if (!self)
        co_return;
    // Cleared before the tests below: after a failed answer or a status not listed there, such as
    // a payment still open, the next tick can ask again.
    asking = false;
    if (finished || !JsonRead::isTrue(answer, "success"))
        co_return;
    const QString status =
        JsonRead::textOr(JsonRead::valueOr(answer, "data", nlohmann::ordered_json::object()), "status", QString());
    if (status == QLatin1String("completed") || status == QLatin1String("paid"))
        settle(QrisOutcome::Paid);
    else if (status == QLatin1String("cancelled") || status == QLatin1String("expired"))
        settle(QrisOutcome::Ended);
}
