/*
 * Signs the cashier out through the API, then replaces the open screens with the sign-in one.
 */
#include "pages/products_page.h"

#include "main/app_services.h"

#include <QPointer>

ProductsPageState::ProductsPageState(QObject *parent) : ScreenState(parent) {}

ProductsPageState::ProductsPageState(ApiService &api, Ui &ui, QObject *parent)
    : ScreenState(parent), api(&api), ui(&ui) {}

void ProductsPageState::wire(AppServices &services) {
    api = &services.api();
    ui = &services.ui();
}

QCoro::Task<> ProductsPageState::signOut() {
    if (busy)
        co_return;
    QPointer<ProductsPageState> self(this);
    busy = true;
    emit changed();
    (void)co_await api->logout();
    if (!self)
        co_return;
    // The sign-in screen opens whatever logout() answered, because its result is dropped.
    ui->clearAndOpen(Screen::Login);
}
