#pragma once

class TillSettings;

/// What this device last saw of the cash session on the server: open or not, and the opening balance when
/// this device opened it. The server decides; this flag only lets a cashier go on selling offline after a
/// session was seen open online.
class CashSessionCache {
public:
    explicit CashSessionCache(TillSettings &settings) : settings(settings) {}

    [[nodiscard]] bool isOpen() const;
    /// Stores "open"; with an opening balance, that too.
    void markOpen();
    void markOpen(double openingBalance);
    /// Forgets the open session and its opening balance.
    void clear();

private:
    TillSettings &settings;
};
