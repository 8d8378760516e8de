#include "core/input/barcode_reader.h"

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cmath>

QRect BarcodeReader::scanWindowInFrame(QSize frame, QSizeF viewSize) {
    if (frame.isEmpty() || viewSize.isEmpty())
        return {};
    // The picture covers the view: one scale for both axes, the larger one, and the excess cut evenly.
    const double scale = std::max(viewSize.width() / frame.width(), viewSize.height() / frame.height());
    const double side = 0.75 * viewSize.width() / scale;
    const double left = (frame.width() - side) / 2;
    const double top = (frame.height() - side) / 2;
    const QRect window(int(std::floor(left)), int(std::floor(top)), int(std::ceil(side)), int(std::ceil(side)));
    return window.intersected(QRect(QPoint(0, 0), frame));
}

QStringList BarcodeReader::decode(const QImage &frame, QRect window) {
    QStringList codes;
    if (frame.isNull())
        return codes;
    const QRect area = window.isEmpty() ? frame.rect() : window.intersected(frame.rect());
    if (area.isEmpty())
        return codes;
    // Grey levels are all the decoder looks at; converting only the window keeps the work small.
    const QImage grey = frame.copy(area).convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            codes << QString::fromStdString(result.text());
    }
    return codes;
}
