#pragma once

#include "main/screen_state.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Ui;

/// The summary of the cash session just closed, as the server reported it. Printing it joins this screen
/// later; for now it shows the figures and returns to the catalogue.
class ZReportPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap summary READ summary WRITE setSummary NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit ZReportPageState(QObject *parent = nullptr) : ScreenState(parent) {}
    explicit ZReportPageState(Ui &ui, QObject *parent = nullptr) : ScreenState(parent), ui(&ui) {}

    [[nodiscard]] QVariantMap summary() const { return values; }
    void setSummary(const QVariantMap &summary);
    /// The report's fixed rows, each {"label", "value", "strong", "tone"} ("tone": "", "success" or "danger").
    [[nodiscard]] QVariantList rows() const;

    Q_INVOKABLE void done();

signals:
    void changed();

private:
    void wire(AppServices &services) override;

    Ui *ui = nullptr;
    QVariantMap values;
};
