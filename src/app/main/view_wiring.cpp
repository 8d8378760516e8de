// What each screen and widget state takes from the root. A view makes its state and hands it `App`; the
// state's `Deps` say what it uses, and only this file, at the top of the layers, knows where each comes
// from. A state made by a view that is missing here is reported and stays unwired.
#include "main/app_services.h"

#include "core/logging.h"
#include "main/boot_screen.h"
#include "main/my_app.h"
#include "pages/barcode_scanner_page.h"
#include "pages/cart_page.h"
#include "pages/consent_page.h"
#include "pages/login_page.h"
#include "pages/printer_setup_page.h"
#include "pages/product_list_page.h"
#include "pages/receipt_page.h"
#include "pages/sales_history_page.h"
#include "pages/sales_report_page.h"
#include "pages/server_settings_page.h"
#include "pages/settings_page.h"
#include "pages/terms_privacy_page.h"
#include "pages/z_report_page.h"
#include "widgets/sync_status_indicator.h"

namespace {
/// Runs `build` when `state` is a `State`; true when it was.
template <class State, class Build> bool wireAs(ViewState &state, Build build) {
    // The cast also accepts a class derived from State. If one listed state ever derives from
    // another, the derived one has to be tried first, or it would get the wiring of its base.
    auto *typed = qobject_cast<State *>(&state);
    if (!typed)
        return false;
    // The result only says that the type matched; whatever `build` does or fails to do is not
    // reported back.
    build(*typed);
    return true;
}
} // namespace

// Finds the state's type by trying each known one in turn. The || chain stops at the first match,
// so at most one builder runs, and the accessors are called inside the lambdas, so only the
// matching state's services are asked for. For a LoginPageState the first five casts give null and
// the sixth runs its lambda. A new state needs a branch of its own here.
void AppServices::wire(ViewState &state) {
    const bool wired =
        wireAs<MyAppState>(state, [&](MyAppState &s) { s.build(theme()); }) ||
        wireAs<BootScreenState>(state,
                                [&](BootScreenState &s) {
                                    // The braced list is matched by position, so its order must
                                    // follow what build() takes. The compiler notices a swapped
                                    // pair only when the types do not convert.
                                    s.build({api(), ui()});
                                    // Set after build() as a separate hook, not as one of the
                                    // dependencies. The login page gets the same hook with
                                    // Screen::Login in place of Screen::Boot.
                                    s.ensurePrinterSetup = PrinterSetupStep::hook(printer(), ui(), Screen::Boot);
                                    // The cached catalogue is read while the start-up screen pauses: without
                                    // the server it is what the catalogue shows first.
                                    s.prepareCatalogue = [this] {
                                        // The store id is asked for when the hook runs, not when
                                        // the state is wired, so an id that becomes known in
                                        // between still counts. Without one, nothing is read
                                        // ahead. The lambda captures the root by pointer, so the
                                        // root must still exist when the state calls it.
                                        if (const std::optional<qint64> store = api().getStoreId())
                                            localDb().products().readAhead(*store);
                                    };
                                }) ||
        wireAs<ConsentPageState>(state, [&](ConsentPageState &s) { s.build({api(), ui()}); }) ||
        wireAs<TermsPrivacyPageState>(state, [&](TermsPrivacyPageState &s) { s.build({ui(), dataDir()}); }) ||
        wireAs<ServerSettingsPageState>(state, [&](ServerSettingsPageState &s) { s.build({api(), ui()}); }) ||
        wireAs<LoginPageState>(state,
                               [&](LoginPageState &s) {
                                   s.build({api(), ui()});
                                   s.ensurePrinterSetup = PrinterSetupStep::hook(printer(), ui(), Screen::Login);
                               }) ||
        wireAs<PrinterSetupPageState>(state,
                                      [&](PrinterSetupPageState &s) {
                                          s.build({printer(), ui()});
                                          // The example host and port are plain values held by the
                                          // root, so they are handed over beside the dependency
                                          // list.
                                          s.setExample(example.host, example.port);
                                      }) ||
        wireAs<ProductListPageState>(state,
                                     [&](ProductListPageState &s) {
                                         // The order differs from page to page: saleDraft() is
                                         // fourth here, tenth for the cart page and third for the
                                         // scanner, so a list cannot be copied from one branch to
                                         // another.
                                         s.build({api(), localDb(), cart(), saleDraft(), settings(),
                                                  connectivity(), ui(), printer(), cashSession(), sync(),
                                                  urlLauncher(), lifecycle(), keyboard(), dashboardUrl()});
                                     }) ||
        wireAs<CartPageState>(state,
                              [&](CartPageState &s) {
                                  s.build({api(), cart(), sound(), connectivity(), haptics(), ui(), keyboard(),
                                           localDb(), cashSession(), saleDraft(), onScreenKeyboard()});
                              }) ||
        wireAs<BarcodeScannerPageState>(
            state,
            [&](BarcodeScannerPageState &s) {
                s.build({api(), cart(), saleDraft(), sound(), haptics(), ui(), camera(), onScreenKeyboard()});
            }) ||
        wireAs<ReceiptPageState>(
            state,
            [&](ReceiptPageState &s) {
                s.build({api(), printer(), settings(), printDialog(), ui(), urlLauncher()});
            }) ||
        wireAs<SalesHistoryPageState>(
            state, [&](SalesHistoryPageState &s) { s.build({api(), localDb(), settings(), ui(), urlLauncher()}); }) ||
        wireAs<SalesReportPageState>(state,
                                     [&](SalesReportPageState &s) { s.build({api(), connectivity(), ui()}); }) ||
        wireAs<SettingsPageState>(state,
                                  [&](SettingsPageState &s) { s.build({theme(), settings(), sound(), ui()}); }) ||
        wireAs<ZReportPageState>(state, [&](ZReportPageState &s) { s.build({ui(), printDialog()}); }) ||
        wireAs<SyncStatusIndicatorState>(state, [&](SyncStatusIndicatorState &s) {
            // The indicator takes the theme's colours alone, where the app and settings states
            // take the theme itself.
            s.build({connectivity(), ui(), sync(), localDb(), theme().colors()});
        });
    // Reached only after every cast has failed. metaObject() is virtual, so the log names the
    // actual class behind the ViewState reference, which is the name to look for when adding the
    // branch.
    if (!wired)
        qCWarning(lcApp) << "no wiring for the view state" << state.metaObject()->className();
}
