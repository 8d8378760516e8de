#pragma once

#include "models/setup_checklist_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

class ApiService;
class CashSessionCache;
class TillSettings;
class ReceiptPrinter;

/// The catalogue's setup checklist: which steps are done (the cash session as the server or, without it,
/// this device knows it; the printer setting; the products; the first sale) and whether the checklist is
/// shown. It hides itself for good once every step is done, unless the cashier asked for it from the menu.
class SetupGuide : public QObject {
    Q_OBJECT
public:
    SetupGuide(ApiService &api, CashSessionCache &cashSession, ReceiptPrinter &printer, TillSettings &settings,
               QObject *parent = nullptr);

    [[nodiscard]] SetupChecklistModel *checklist() { return &steps; }
    [[nodiscard]] bool isShown() const { return shown; }
    [[nodiscard]] bool isCashSessionOpen() const { return cashSessionOpen; }

    /// Whether the checklist is shown and whether the first sale is done, as stored.
    void readSettings();
    /// Asks the server for the cash session and marks every step; `productCount` is the catalogue's.
    QCoro::Task<> load(int productCount);
    /// Shown again from the menu; it then stays until closed, even with every step done.
    void showFromMenu();
    void close();
    /// The cash session dialog opened or closed the session.
    void setCashSessionOpen(bool open);

signals:
    void changed();

private:
    ApiService &api;
    CashSessionCache &cashSession;
    ReceiptPrinter &printer;
    TillSettings &settings;
    SetupChecklistModel steps;
    bool shown = true;
    bool fromMenu = false;
    bool cashSessionOpen = false;
    bool firstSaleDone = false;
};
