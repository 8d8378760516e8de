#pragma once

#include "core/view_state.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class OnScreenKeyboard;
class ApiService;
class BarcodeCamera;
class CartService;
class SaleDraft;
class Haptics;
class SoundService;
class Ui;

/// The camera scanner: every newly seen barcode is looked up on the server and its product goes straight
/// into the cart with a beep. The same code is taken again only once its outcome has been shown, and one
/// lookup runs at a time; frames that arrive meanwhile are dropped before they are read.
class BarcodeScannerPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool cameraAvailable READ isCameraAvailable NOTIFY changed)
    Q_PROPERTY(QString cameraErrorText READ cameraErrorText NOTIFY changed)
    Q_PROPERTY(bool torchAvailable READ isTorchAvailable NOTIFY changed)
    Q_PROPERTY(bool torchOn READ isTorchOn NOTIFY changed)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
public:
    struct Deps {
        ApiService &api;
        CartService &cart;
        SaleDraft &draft;
        SoundService &sound;
        Haptics &haptics;
        Ui &ui;
        BarcodeCamera &camera;
        OnScreenKeyboard &onScreenKeyboard;
    };

    /// For QML, which sets `services`.
    explicit BarcodeScannerPageState(QObject *parent = nullptr);
    explicit BarcodeScannerPageState(const Deps &deps, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);
    /// Releases the camera.
    ~BarcodeScannerPageState() override;

    [[nodiscard]] bool isBusy() const { return busy; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool isCameraAvailable() const;
    /// Why there is no picture: no camera on this machine, or the camera's own error.
    [[nodiscard]] QString cameraErrorText() const;
    [[nodiscard]] bool isTorchAvailable() const;
    [[nodiscard]] bool isTorchOn() const;
    [[nodiscard]] QSizeF viewSize() const { return view; }
    void setViewSize(QSizeF size);
    [[nodiscard]] std::optional<QString> lastCode() const { return last; }

    /// The screen is shown: the camera starts, its picture going to `videoSink` (the view's QVideoSink).
    Q_INVOKABLE void start(QObject *videoSink);
    Q_INVOKABLE void toggleTorch();
    Q_INVOKABLE void close();

    /// A camera picture: read inside the scan window (on a worker thread), and the first barcode found
    /// handled. Dropped at once while a lookup runs or another picture is being read.
    QCoro::Task<> takeFrame(QImage frame);
    /// One detected code: looked up, and its product added, unless a lookup runs or it is the last code.
    QCoro::Task<> handleBarcode(QString code);

    /// How long an outcome blocks its code (1 s).
    std::chrono::milliseconds outcomePause{1000};
    [[nodiscard]] int framesRead() const { return readCount; }

signals:
    void changed();
    void viewSizeChanged();

private:
    void showSnack(const QString &message, bool isError);
    /// The outcome has been shown: after the pause the code may be taken again.
    QCoro::Task<> releaseCodeAfterPause();

    std::unique_ptr<Deps> deps;
    bool busy = false;
    bool reading = false;
    int readCount = 0;
    std::optional<QString> last;
    QSizeF view;
};
