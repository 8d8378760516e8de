#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QStringList>

/// Reads barcodes from camera pictures, inside the scanner's scan window only: a code half outside the
/// window, or one lying elsewhere in view, is not the one the cashier is aiming at.
namespace BarcodeReader {

/// The scan window of a view of `viewSize` (a square of 0.75 × the view's width, centred), expressed in
/// the pixels of a `frame` that fills the view cropped to cover it. Empty when either size is empty.
[[nodiscard]] QRect scanWindowInFrame(QSize frame, QSizeF viewSize);

/// The texts of the barcodes found inside `window` of `frame` (the whole frame when `window` is empty),
/// in the order the decoder reports them; empty when there is none.
[[nodiscard]] QStringList decode(const QImage &frame, QRect window = {});

} // namespace BarcodeReader
