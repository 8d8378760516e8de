/*
 * Makes the shop's product pictures, QR pictures, chime and payment text by computation. A product
 * picture is painted once at full size and scaled down for the thumbnail, and both are written to
 * disk; QR pictures and the chime come back as byte strings. qrisPayload nests tag-length-value
 * fields and closes them with a checksum, giving text that qrPng can draw. An encoder that fails
 * shows in the result as false, an empty optional or an empty string.
 */
#include "media.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace demo {

namespace {
// Takes the first letter of the first two words that begin with a letter, so "Volta Baterai 9 V"
// gives VB and a word such as "85" is passed over. A name with no such word gets a question mark.
QString initialsOf(const QString &name) {
    QString out;
    for (const QString &word : name.split(' ', Qt::SkipEmptyParts)) {
        if (word.front().isLetter())
            out += word.front().toUpper();
        if (out.size() == 2)
            break;
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

std::string pngBytes(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}
} // namespace

bool writeProductPictures(const std::filesystem::path &full, const std::filesystem::path &thumb,
                          const std::string &name, const std::string &colorHex) {
    constexpr int size = 480;
    const QColor base(QString::fromStdString(colorHex));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter, so all drawing is finished before the image is scaled
        // and saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient background(0, 0, size, size);
        background.setColorAt(0, base.lighter(165));
        background.setColorAt(1, base.lighter(120));
        p.fillRect(image.rect(), background);

        // A simple package: a rounded box with a lid band, in the category colour.
        const QRectF box(size * 0.22, size * 0.16, size * 0.56, size * 0.52);
        QPainterPath path;
        path.addRoundedRect(box, 28, 28);
        p.fillPath(path, base);
        p.fillRect(QRectF(box.left(), box.top() + box.height() * 0.18, box.width(), box.height() * 0.1),
                   base.darker(125));
        QFont initialsFont(QStringLiteral("DejaVu Sans"));
        initialsFont.setBold(true);
        initialsFont.setPixelSize(92);
        p.setFont(initialsFont);
        p.setPen(Qt::white);
        p.drawText(box.adjusted(0, box.height() * 0.25, 0, 0), Qt::AlignCenter,
                   initialsOf(QString::fromStdString(name)));

        QFont nameFont(QStringLiteral("DejaVu Sans"));
        nameFont.setBold(true);
        // A short last word ("85 g", "1,5 L") stays on the line of the number before it.
        QString caption = QString::fromStdString(name);
        caption.replace(QRegularExpression(QStringLiteral(" (?=\\S{1,3}$)")), QString(QChar(0x00A0)));
        const QRectF captionBox(size * 0.06, size * 0.72, size * 0.88, size * 0.26);
        // Long names (brand, kind, variant, size and edition) get smaller letters instead of running off.
        for (int pixels = 34;; pixels -= 2) {
            nameFont.setPixelSize(pixels);
            // Measured with the same flags as the drawText call below; otherwise the line breaks,
            // and with them the height, could differ.
            const QRect needed = QFontMetrics(nameFont).boundingRect(
                captionBox.toRect(), Qt::AlignCenter | Qt::TextWordWrap, caption);
            // Tries 34, 32 and so on down to 18 pixels, where the loop ends whatever the height.
            // Only the height is compared, since word wrap breaks lines to the box's width.
            if (pixels <= 18 || needed.height() <= captionBox.height())
                break;
        }
        p.setFont(nameFont);
        p.setPen(base.darker(180));
        p.drawText(captionBox, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
    const QImage small = image.scaled(160, 160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Written under a temporary name and renamed, so that a reader never sees half a file.
    auto save = [](const QImage &picture, const std::filesystem::path &target) {
        std::filesystem::create_directories(target.parent_path());
        const auto partial = target.string() + ".part";
        // The format is named because the .part ending would not tell Qt which one to write.
        if (!picture.save(QString::fromStdString(partial), "PNG"))
            return false;
        std::error_code error;
        // The partial file lies in the target's own folder, so the rename stays on one file system
        // and replaces an older picture in one step.
        std::filesystem::rename(partial, target, error);
        return !error;
    };
    return save(small, thumb) && save(image, full);
}

std::optional<std::string> qrPng(const std::string &text) {
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(0);
        // Asking for size 0 by 0 gives one matrix cell per module; scaling and the white border
        // are done below, which is why the margin is 0.
        const ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
        constexpr int scale = 8;
        constexpr int quiet = 4; // modules of white around the code, as scanners expect
        const int side = (matrix.width() + 2 * quiet) * scale;
        QImage image(side, side, QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 0; y < matrix.height(); ++y)
            for (int x = 0; x < matrix.width(); ++x)
                if (matrix.get(x, y))
                    for (int dy = 0; dy < scale; ++dy) {
                        // Each row is looked up by itself because QImage may pad rows to a
                        // multiple of four bytes. One byte is one pixel in this format, so eight
                        // bytes draw a module's width.
                        uchar *line = image.scanLine((y + quiet) * scale + dy);
                        std::fill_n(line + (x + quiet) * scale, scale, uchar(0));
                    }
        std::string png = pngBytes(image);
        if (png.empty())
            return std::nullopt;
        return png;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string successChimeMp3() {
    constexpr int rate = 44100;
    struct Note {
        double frequency;
        double seconds;
    };
    constexpr Note notes[] = {{880.0, 0.12}, {1318.51, 0.38}};
    std::vector<short> pcm;
    for (const Note &note : notes) {
        const int count = static_cast<int>(note.seconds * rate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            // Time restarts with each note, so each fades in over 5 ms, about 220 samples, which
            // avoids a click, and then dies away: the second note ends near 7 percent of its
            // level.
            const double attack = std::min(1.0, t / 0.005);
            const double decay = std::exp(-t * 7.0);
            const double tone = std::sin(2 * std::numbers::pi * note.frequency * t) +
                                0.3 * std::sin(2 * std::numbers::pi * 2 * note.frequency * t);
            // The two sines add up to at most 1.3, so dividing by that and scaling by 0.6 keeps
            // samples within about 19660, inside the range of a short.
            pcm.push_back(static_cast<short>(tone / 1.3 * attack * decay * 0.6 * 32767));
        }
    }

    lame_global_flags *lame = lame_init();
    if (!lame)
        return {};
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 5);
    std::string out;
    if (lame_init_params(lame) >= 0) {
        std::vector<unsigned char> buffer(pcm.size() * 5 / 4 + 7200);
        int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                         buffer.data(), static_cast<int>(buffer.size()));
        if (written >= 0) {
            out.append(reinterpret_cast<const char *>(buffer.data()), static_cast<size_t>(written));
            // The encoder holds back samples until it is flushed. If flushing fails, the part
            // already collected is dropped, so the result is a whole MP3 or empty.
            written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
            if (written >= 0)
                out.append(reinterpret_cast<const char *>(buffer.data()), static_cast<size_t>(written));
            else
                out.clear();
        }
    }
    lame_close(lame);
    return out;
}

namespace {
// Tag, two-digit length, value: tlv("54", "25000") gives 540525000. A value may itself be built
// from such fields, as for tags 26 and 62.
std::string tlv(const std::string &tag, const std::string &value) {
    char length[3];
    std::snprintf(length, sizeof length, "%02zu", value.size() % 100);
    return tag + length + value;
}

// Works from the highest bit down, starting at 0xFFFF, and masks after each shift because unsigned
// is wider than 16 bits. The text "123456789" gives 0x29B1.
unsigned crc16Ccitt(const std::string &data) {
    unsigned crc = 0xFFFF;
    for (unsigned char c : data) {
        crc ^= static_cast<unsigned>(c) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}
} // namespace

std::string qrisPayload(const std::string &merchantName, const std::string &city, const std::string &invoice,
                        double amount) {
    char amountText[32];
    // Rounded up to a whole number, so 12500.4 is asked as 12501 and the code never asks for less
    // than the amount.
    std::snprintf(amountText, sizeof amountText, "%.0f", std::ceil(amount));
    std::string payload = tlv("00", "01") + tlv("01", "12") +
                          tlv("26", tlv("00", "ID.CO.SELVARO.DEMO") + tlv("01", "936000000000000001") +
                                        tlv("02", "DEMO0001") + tlv("03", "UMI")) +
                          tlv("52", "5411") + tlv("53", "360") + tlv("54", amountText) + tlv("58", "ID") +
                          tlv("59", merchantName.substr(0, 25)) + tlv("60", city.substr(0, 15)) +
                          tlv("62", tlv("01", invoice.substr(0, 25)));
    // The checksum also covers its own tag and length, so these four characters are added before
    // it is computed, and nothing may follow its four hex digits.
    payload += "6304";
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04X", crc16Ccitt(payload));
    return payload + crc;
}

} // namespace demo
