#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <string>

/// A camera-like picture: a grey background with a barcode of `code` printed on white paper at `where`.
/// Link the test with ZXing::ZXing.
inline QImage barcodePicture(const std::string &code, QSize canvas, QRect where,
                             ZXing::BarcodeFormat format = ZXing::BarcodeFormat::Code128) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(code, where.width(),
                                                                                        where.height());
    QImage printed(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            printed.setPixel(x, y, bits.get(x, y) ? qRgb(20, 20, 20) : qRgb(250, 250, 250));
    QImage picture(canvas, QImage::Format_RGB32);
    picture.fill(qRgb(110, 100, 90));
    QPainter painter(&picture);
    painter.drawImage(where.topLeft(), printed);
    return picture;
}
