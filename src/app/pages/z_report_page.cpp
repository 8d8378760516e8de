#include "pages/z_report_page.h"

#include "core/util/date_format.h"
#include "core/util/rupiah.h"
#include "main/app_services.h"
#include "platform/ui.h"

#include <cmath>

void ZReportPageState::wire(AppServices &services) { ui = &services.ui(); }

void ZReportPageState::setSummary(const QVariantMap &summary) {
    values = summary;
    emit changed();
}

QVariantList ZReportPageState::rows() const {
    const auto money = [this](const char *key) { return Rupiah::formatValue(values.value(QLatin1String(key))); };
    const auto date = [this](const char *key) {
        const QString text = values.value(QLatin1String(key)).toString();
        return text.isEmpty() ? QStringLiteral("-") : DateFormat::serverDayMonthYearTime(text);
    };
    const auto row = [](const QString &label, const QString &value, bool strong = false,
                        const QString &tone = QString()) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("strong"), strong},
                           {QStringLiteral("tone"), tone}};
    };
    const auto count = Rupiah::readNumber(values.value(QStringLiteral("transaction_count")));
    const auto difference = Rupiah::readNumber(values.value(QStringLiteral("difference")));
    return {row(QStringLiteral("Dibuka"), date("opened_at")),
            row(QStringLiteral("Ditutup"), date("closed_at")),
            row(QStringLiteral("Modal Awal"), money("opening_balance")),
            row(QStringLiteral("Penjualan Tunai"), money("cash_sales")),
            row(QStringLiteral("Penjualan Non-Tunai"), money("non_cash_sales")),
            row(QStringLiteral("Jumlah Transaksi"), count ? QString::number(qint64(std::trunc(*count))) : QStringLiteral("0")),
            row(QStringLiteral("Uang Seharusnya"), money("expected_cash"), true),
            row(QStringLiteral("Uang Fisik"), money("closing_balance"), true),
            row(QStringLiteral("Selisih"), money("difference"), true,
                difference && *difference == 0 ? QStringLiteral("success") : QStringLiteral("danger"))};
}

void ZReportPageState::done() {
    if (ui)
        ui->pop();
}
