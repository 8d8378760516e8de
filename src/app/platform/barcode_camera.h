#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

/// The device camera as the barcode scanner uses it: it shows its picture on a view's video sink and hands
/// every frame over for decoding; the torch can be switched where the camera has one. One scanner screen
/// uses it at a time: it starts the camera when it opens and stops it when it closes.
class BarcodeCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// A camera exists on this machine.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    /// Starts the camera, its picture going to `view` (may be null); false, with errorText(), when it cannot.
    virtual bool start(QVideoSink *view) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;
    [[nodiscard]] virtual bool hasTorch() const = 0;
    [[nodiscard]] virtual bool isTorchOn() const = 0;
    virtual void setTorch(bool on) = 0;
    /// Why the camera could not start or stopped; empty when all is well.
    [[nodiscard]] virtual QString errorText() const = 0;

    /// A still picture as a video frame, for a view that shows camera frames (a stand-in camera).
    [[nodiscard]] static QVideoFrame videoFrameOf(const QImage &picture);

signals:
    /// A picture from the camera, for decoding; frames that come while the last one is still being read
    /// may be dropped by the reader.
    void frameArrived(const QImage &frame);
    void stateChanged();
};

/// Qt Multimedia's default camera.
class QtBarcodeCamera : public BarcodeCamera {
    Q_OBJECT
public:
    explicit QtBarcodeCamera(QObject *parent = nullptr);
    ~QtBarcodeCamera() override;

    [[nodiscard]] bool isAvailable() const override;
    bool start(QVideoSink *view) override;
    void stop() override;
    [[nodiscard]] bool isRunning() const override;
    [[nodiscard]] bool hasTorch() const override;
    [[nodiscard]] bool isTorchOn() const override;
    void setTorch(bool on) override;
    [[nodiscard]] QString errorText() const override { return error; }

private:
    void takeFrame(const QVideoFrame &frame);

    std::unique_ptr<QMediaCaptureSession> session;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QVideoSink> ownSink; // when the screen gives no view
    QPointer<QVideoSink> sink;
    QString error;
};
