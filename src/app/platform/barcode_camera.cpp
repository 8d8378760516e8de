/*
 * Runs the default camera through a capture session and passes its frames on as pictures for
 * decoding. start builds the camera, the session and, without a view, a sink of its own; the
 * sink's frames reach takeFrame, which converts them for listeners. stop undoes all of this and
 * also runs before each start and on destruction, so at most one camera is held. The torch methods
 * answer false or do nothing while no camera is held.
 */
#include "platform/barcode_camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <cstring>

QVideoFrame BarcodeCamera::videoFrameOf(const QImage &picture) {
    // ARGB32 is laid out as B, G, R, A bytes on the little-endian machines the till runs on.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(pixels.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    // Copied row by row because the frame may pad its rows: a picture 3 pixels wide has 12 bytes a
    // row, while bytesPerLine may be 16.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), pixels.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    return frame;
}

QtBarcodeCamera::QtBarcodeCamera(QObject *parent) : BarcodeCamera(parent) {}

QtBarcodeCamera::~QtBarcodeCamera() { stop(); }

bool QtBarcodeCamera::isAvailable() const { return !QMediaDevices::videoInputs().isEmpty(); }

bool QtBarcodeCamera::start(QVideoSink *view) {
    stop();
    error.clear();
    if (!isAvailable()) {
        error = QStringLiteral("Kamera tidak ditemukan di perangkat ini.");
        emit stateChanged();
        return false;
    }
    camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    session = std::make_unique<QMediaCaptureSession>();
    session->setCamera(camera.get());
    // Frames are taken from a sink, so decoding needs one even when no picture is shown.
    if (!view) {
        ownSink = std::make_unique<QVideoSink>();
        view = ownSink.get();
    }
    sink = view;
    session->setVideoSink(view);
    connect(view, &QVideoSink::videoFrameChanged, this, &QtBarcodeCamera::takeFrame);
    connect(camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        error = text.isEmpty() ? QStringLiteral("Kamera berhenti bekerja.") : text;
        emit stateChanged();
    });
    // The camera may become active only after start has returned, so listeners are told again when
    // it does.
    connect(camera.get(), &QCamera::activeChanged, this, &BarcodeCamera::stateChanged);
    camera->start();
    emit stateChanged();
    return true;
}

void QtBarcodeCamera::takeFrame(const QVideoFrame &frame) {
    if (!frame.isValid())
        return;
    // Decoding needs a plain picture; reading it out of the frame is the costly part, so a frame comes
    // out only when someone listens.
    if (isSignalConnected(QMetaMethod::fromSignal(&BarcodeCamera::frameArrived)))
        emit frameArrived(frame.toImage());
}

void QtBarcodeCamera::stop() {
    // The view belongs to the caller and can outlive this run; a connection left on it would
    // deliver each frame twice after the next start. If the view is already gone, the QPointer is
    // null and Qt has dropped the connections.
    if (sink)
        disconnect(sink, nullptr, this, nullptr);
    if (camera) {
        camera->setTorchMode(QCamera::TorchOff);
        camera->stop();
    }
    // The session goes first, as it refers to the camera and the sink without owning them.
    session.reset();
    camera.reset();
    ownSink.reset();
    sink = nullptr;
    emit stateChanged();
}

bool QtBarcodeCamera::isRunning() const { return camera && camera->isActive(); }

bool QtBarcodeCamera::hasTorch() const { return camera && camera->isTorchModeSupported(QCamera::TorchOn); }

bool QtBarcodeCamera::isTorchOn() const { return camera && camera->torchMode() == QCamera::TorchOn; }

void QtBarcodeCamera::setTorch(bool on) {
    if (!hasTorch())
        return;
    camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    emit stateChanged();
}
