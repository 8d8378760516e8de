#include "core/input/barcode_reader.h"
#include "support/barcode_images.h"

#include <gtest/gtest.h>

namespace {

TEST(BarcodeReaderTest, TheScanWindowMapsIntoTheFrameThePictureCovers) {
    struct Case {
        const char *name;
        QSize frame;
        QSizeF view;
        QRect expected;
    };
    const Case cases[] = {
        // Same shape: a square 0.75 of the width, centred.
        {"same size", {400, 800}, {400, 800}, {50, 250, 300, 300}},
        {"frame twice the view", {800, 1600}, {400, 800}, {100, 500, 600, 600}},
        // A landscape camera behind a portrait view: the height fits, the sides are cut off.
        {"landscape frame, portrait view", {1280, 720}, {400, 800}, {505, 225, 270, 270}},
        // A landscape view over a landscape frame of another shape: the width fits.
        {"wide view", {640, 480}, {1280, 720}, {80, 0, 480, 480}},
        {"no view yet", {640, 480}, {0, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BarcodeReader::scanWindowInFrame(c.frame, c.view), c.expected);
    }
}

TEST(BarcodeReaderTest, ReadsOnlyTheBarcodeInsideTheWindow) {
    const QSize canvas(640, 480);
    // A phone held upright: the window is the square 230,150 .. 410,330 of the landscape frame.
    const QRect window = BarcodeReader::scanWindowInFrame(canvas, QSizeF(400, 800));
    ASSERT_EQ(window, QRect(230, 150, 180, 180));
    const QImage inside = barcodePicture("8990009", canvas, QRect(235, 200, 170, 80));
    const QImage outside = barcodePicture("8990009", canvas, QRect(0, 380, 220, 90));
    const QImage ean = barcodePicture("899000900001", canvas, QRect(235, 190, 170, 100), ZXing::BarcodeFormat::EAN13);

    EXPECT_EQ(BarcodeReader::decode(inside, window), QStringList{"8990009"});
    EXPECT_EQ(BarcodeReader::decode(ean, window), QStringList{"8990009000014"}) << "the writer adds the check digit";
    EXPECT_EQ(BarcodeReader::decode(outside, window), QStringList());
    EXPECT_EQ(BarcodeReader::decode(outside), QStringList{"8990009"}) << "the whole frame without a window";
    EXPECT_EQ(BarcodeReader::decode(QImage()), QStringList());
    QImage blank(canvas, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(BarcodeReader::decode(blank, window), QStringList());
}

} // namespace
