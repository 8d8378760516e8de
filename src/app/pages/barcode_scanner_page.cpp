/*
 * Runs a scan loop from camera frame to cart line. A frame passes the guards in takeFrame, is
 * decoded on a worker thread, and its first code goes to handleBarcode, which looks the product up
 * and reports the outcome. Three pieces of state hold the loop together: reading covers one
 * decode, busy covers one lookup, and last keeps the code just handled from being taken again
 * while it is still in view. Nothing works until build has supplied the dependencies, so the
 * public entry points check for them first.
 */
#include "pages/barcode_scanner_page.h"

#include "core/input/barcode_reader.h"
#include "core/util/json_readers.h"
#include "core/util/pause.h"
#include "platform/barcode_camera.h"
#include "platform/os_services.h"
#include "core/ui.h"
#include "platform/on_screen_keyboard.h"
#include "services/api/api_service.h"
#include "services/cart_service.h"
#include "services/sale_draft.h"
#include "services/scan_to_cart.h"
#include "services/sound_service.h"

#include <QCoro/QCoroFuture>
#include <QInputMethod>
#include <QPointer>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <limits>

namespace {
using Json = nlohmann::ordered_json;
} // namespace

BarcodeScannerPageState::BarcodeScannerPageState(QObject *parent) : ViewState(parent) {}

BarcodeScannerPageState::BarcodeScannerPageState(const Deps &deps, QObject *parent) : ViewState(parent) {
    build(deps);
}

BarcodeScannerPageState::~BarcodeScannerPageState() {
    // Disconnected before the stop, so a signal sent by stopping the camera cannot reach this
    // state while it is being destroyed. A state that was never built has no camera to release.
    if (deps) {
        disconnect(&deps->camera, nullptr, this, nullptr);
        deps->camera.stop();
    }
}


void BarcodeScannerPageState::build(const Deps &given) {
    deps = std::make_unique<Deps>(given);
    connect(&deps->camera, &BarcodeCamera::stateChanged, this, &BarcodeScannerPageState::changed);
    // The task is started and not awaited; takeFrame itself drops frames that come too early, so
    // they do not queue up.
    connect(&deps->camera, &BarcodeCamera::frameArrived, this, [this](const QImage &frame) { (void)takeFrame(frame); });
    emit changed();
}

QString BarcodeScannerPageState::statusText() const {
    return busy ? QStringLiteral("Memproses barcode...") : QStringLiteral("Arahkan kamera ke barcode produk");
}

bool BarcodeScannerPageState::isCameraAvailable() const {
    // A camera that exists but reports an error counts as unavailable, and cameraErrorText then
    // gives that error.
    return deps && deps->camera.isAvailable() && deps->camera.errorText().isEmpty();
}

QString BarcodeScannerPageState::cameraErrorText() const {
    if (!deps || !deps->camera.isAvailable())
        return QStringLiteral("Kamera tidak ditemukan di perangkat ini. Gunakan scanner genggam atau ketik kode "
                              "produk di layar keranjang.");
    return deps->camera.errorText();
}

bool BarcodeScannerPageState::isTorchAvailable() const { return deps && deps->camera.hasTorch(); }
bool BarcodeScannerPageState::isTorchOn() const { return deps && deps->camera.isTorchOn(); }

void BarcodeScannerPageState::setViewSize(QSizeF size) {
    // An unchanged size emits nothing. The size matters beyond layout, because takeFrame uses it
    // to place the scan window in the frame.
    if (size == view)
        return;
    view = size;
    emit viewSizeChanged();
}

void BarcodeScannerPageState::start(QObject *videoSink) {
    if (!deps)
        return;
    // The camera is the input here; an on-screen keyboard would only cover the picture.
    deps->onScreenKeyboard.hide();
    // Without a camera only the signal below is sent, and the view then reads the explanation from
    // cameraErrorText. A sink that is not a QVideoSink is passed on as null.
    if (deps->camera.isAvailable())
        deps->camera.start(qobject_cast<QVideoSink *>(videoSink));
    emit changed();
}

void BarcodeScannerPageState::toggleTorch() {
    if (deps && deps->camera.hasTorch())
        deps->camera.setTorch(!deps->camera.isTorchOn());
}

void BarcodeScannerPageState::close() {
    if (deps)
        deps->ui.pop();
}

QCoro::Task<> BarcodeScannerPageState::takeFrame(QImage frame) {
    // A lookup in progress takes nothing new, and a picture still being read makes the next one moot.
    if (!deps || busy || reading || frame.isNull())
        co_return;
    // Set before the first suspension, so a frame arriving during the decode is turned away by the
    // guard above.
    reading = true;
    // The screen may close while the worker decodes; the guarded pointer turns null then, and no
    // member may be touched afterwards.
    QPointer<BarcodeScannerPageState> self(this);
    // Maps the on-screen window to the pixels of this frame, whose size can differ from that of
    // the view.
    const QRect window = BarcodeReader::scanWindowInFrame(frame.size(), view);
    // The frame and the window are captured by value, so the worker never reads this object.
    QFuture<QStringList> decoding = QtConcurrent::run([frame, window] { return BarcodeReader::decode(frame, window); });
    const QStringList codes = co_await decoding;
    if (!self)
        co_return;
    reading = false;
    // Counts decoded pictures, including those in which no barcode was found.
    ++readCount;
    // Only the first barcode of a picture counts.
    if (!codes.isEmpty() && !codes.first().isEmpty())
        co_await handleBarcode(codes.first());
}

QCoro::Task<> BarcodeScannerPageState::handleBarcode(QString code) {
    // The checks are repeated here because this method can also be called directly, without a
    // frame. A code equal to last is ignored, while a different one is taken as soon as busy is
    // clear.
    if (!deps || busy || (last && *last == code))
        co_return;
    busy = true;
    last = code;
    emit changed();

    QPointer<BarcodeScannerPageState> self(this);
    // The scanner reads a product record more strictly than the catalogue: each value through its text form.
    ScanToCart path(deps->api, deps->cart, deps->draft);
    const ScanToCart::Result added = co_await path.addByCode(code, ScanToCart::Reading::Strict);
    if (!self)
        co_return;
    using Outcome = ScanToCart::Outcome;
    // busy stays set on this path, so frames that still arrive are dropped while the login screen
    // takes over.
    if (added.outcome == Outcome::SessionExpired) {
        deps->ui.clearAndOpen(Screen::Login);
        co_return;
    }
    // Cleared before the outcome is shown, so another product can be scanned during the pause;
    // only the code in last stays blocked.
    busy = false;
    emit changed();

    // Added alone leaves the switch and goes on to the beep; each other outcome returns from its
    // own case.
    switch (added.outcome) {
    case Outcome::Added:
        break;
    case Outcome::NotFound:
    // Already handled above; listed so that the switch names this outcome too.
    case Outcome::SessionExpired:
        showSnack(added.message.isEmpty() ? QStringLiteral("Produk tidak ditemukan") : added.message, true);
        co_await releaseCodeAfterPause();
        co_return;
    case Outcome::Busy:
        showSnack(SaleDraft::inFlightText(), true);
        co_await releaseCodeAfterPause();
        co_return;
    case Outcome::NotAProduct:
        showSnack(QStringLiteral("Data produk tidak valid."), true);
        last.reset();
        co_return;
    case Outcome::Incomplete:
        showSnack(QStringLiteral("Data produk tidak lengkap."), true);
        last.reset();
        co_return;
    case Outcome::OutOfStock:
        showSnack(QStringLiteral("Stok produk habis."), true);
        last.reset();
        co_return;
    case Outcome::NotEnoughStock:
        // A beep and "ditambahkan" would report a failure as success.
        showSnack(QStringLiteral("Stok \"%1\" tidak mencukupi").arg(added.name), true);
        co_await releaseCodeAfterPause();
        co_return;
    }
    co_await deps->sound.playBeep();
    // Checked again because the screen may have closed while the beep was awaited.
    if (!self)
        co_return;
    deps->haptics.medium();
    showSnack(added.name + QStringLiteral(" ditambahkan"), false);
    co_await releaseCodeAfterPause();
}

QCoro::Task<> BarcodeScannerPageState::releaseCodeAfterPause() {
    // Named first: GCC 12 miscompiles a co_await inside a condition.
    const bool waited = co_await pauseWhileAlive(this, outcomePause);
    if (waited)
        last.reset();
}

void BarcodeScannerPageState::showSnack(const QString &message, bool isError) {
    deps->ui.hideSnack();
    deps->ui.showSnack(message, isError ? SnackKind::Error : SnackKind::Normal, 2000);
}
