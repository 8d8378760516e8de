#pragma once

#include <QString>
#include <QVariantMap>
#include <nlohmann/json.hpp>
#include <optional>

/// The closing summary of a cash session as the Z-report shows and prints it: every value already written
/// out. The closing flow reads it from the server and hands it to the Z-report screen.
struct ZReportSummary {
    QString openedAt; // "05/03/2025 09:07", "-" when absent, the server's text when unreadable
    QString closedAt;
    QString openingBalance; // Rupiah; "Rp 0" for an absent or non-numeric value
    QString cashSales;
    QString nonCashSales;
    QString transactionCount; // whole number, "0" when absent
    QString expectedCash;
    QString closingBalance;
    QString difference;
    bool differenceIsZero = true; // the screen colours the difference by it

    /// Reads the server's summary map ("opened_at", "closed_at", "opening_balance", "cash_sales",
    /// "non_cash_sales", "transaction_count", "expected_cash", "closing_balance", "difference").
    /// Numbers may come as JSON numbers or numeric texts.
    [[nodiscard]] static ZReportSummary fromJson(const nlohmann::ordered_json &summary);

    /// The Z-report screen's arguments for this summary.
    [[nodiscard]] QVariantMap asScreenArguments() const;
    /// The summary in the Z-report screen's arguments; none when they hold none.
    [[nodiscard]] static std::optional<ZReportSummary> fromScreenArguments(const QVariantMap &arguments);

    bool operator==(const ZReportSummary &) const = default;
};

Q_DECLARE_METATYPE(ZReportSummary)
