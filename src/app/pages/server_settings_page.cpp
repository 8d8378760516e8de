/*
 * Lets the user pick the online server or type a local address, then stores the choice and returns
 * to the login screen. loadCurrentSettings derives the starting mode from the stored address, and
 * saveUrl picks the address by mode, validates it, stores it and pauses before navigating. Both
 * use the pointers without a check, so build has to come first.
 */
#include "pages/server_settings_page.h"

#include "core/ui.h"

#include "services/api/api_service.h"

#include "core/util/pause.h"
#include <QPointer>
#include <QUrl>

ServerSettingsPageState::ServerSettingsPageState(QObject *parent) : ViewState(parent) {}

ServerSettingsPageState::ServerSettingsPageState(ApiService &api, Ui &ui, QObject *parent) : ViewState(parent) {
    build(Deps{api, ui});
}

void ServerSettingsPageState::build(const Deps &deps) {
    api = &deps.api;
    ui = &deps.ui;
}


QString ServerSettingsPageState::onlineServerUrl() { return ApiService::defaultBaseUrl(); }

QString ServerSettingsPageState::onlineInfo() {
    return QStringLiteral("Anda akan terhubung ke server online VPS (%1). Pastikan perangkat Anda terhubung ke "
                          "internet.")
        .arg(onlineServerUrl());
}

void ServerSettingsPageState::setMode(Mode mode) {
    if (currentMode == mode)
        return;
    currentMode = mode;
    emit changed();
}

void ServerSettingsPageState::setAddress(const QString &address) {
    if (addressText == address)
        return;
    // Has its own signal, so typing an address does not make the view read the mode and flags
    // again.
    addressText = address;
    emit addressChanged();
}

void ServerSettingsPageState::loadCurrentSettings() {
    const QString current = api->getBaseUrl();
    setAddress(current);
    const QString onlineDomain = QUrl(onlineServerUrl()).host();
    // The empty check matters because every string contains the empty string: without it, a
    // default address with no host would make any stored address count as online.
    currentMode = !onlineDomain.isEmpty() && current.contains(onlineDomain) ? Mode::Online : Mode::Local;
    loading = false;
    emit changed();
}

QCoro::Task<> ServerSettingsPageState::saveUrl() {
    if (saving)
        co_return;
    QString address;
    if (currentMode == Mode::Online) {
        address = onlineServerUrl();
    } else {
        address = addressText.trimmed();
        if (address.isEmpty()) {
            ui->showSnack(QStringLiteral("Alamat server lokal tidak boleh kosong."), SnackKind::Error);
            co_return;
        }
    }
    // The address of either mode is validated, and before saving is raised, so a rejected one
    // leaves the page ready for another try.
    if (const auto problem = ApiService::validateBaseUrl(address)) {
        ui->showSnack(*problem, SnackKind::Error);
        co_return;
    }

    // Stays disabled through the pause as well, so a second tap cannot save and navigate twice.
    saving = true;
    emit changed();
    api->setBaseUrl(address);
    ui->showSnack(QStringLiteral("Alamat server berhasil disimpan."));
    // The address is already stored here, so leaving during the pause loses only the navigation.
    if (!co_await pauseWhileAlive(this, pauseBeforeLogin))
        co_return;
    saving = false;
    emit changed();
    ui->replace(Screen::Login);
}
