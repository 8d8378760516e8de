/*
 * Exercises several Qt modules without a display: a parallel sum, painting, JSON, the TLS back end
 * and a PDF printer object. Each checked step has its own exit code. The printer is only
 * constructed and configured, so nothing is printed.
 */
#include <QtConcurrent/QtConcurrent>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtNetwork/QSslSocket>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <numeric>

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin while being constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QList<int> numbers(1000);
  std::iota(numbers.begin(), numbers.end(), 1);
  // Doubles 1 to 1000 and adds them up: 2 * 500500 = 1001000. The reducer runs in one thread at a
  // time, so `acc` needs no lock.
  const int sum = QtConcurrent::blockingMappedReduced(
      numbers, [](int n) { return n * 2; }, [](int& acc, int n) { acc += n; });
  if (sum != 1000 * 1001) return 1;

  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&image);
    p.fillRect(10, 10, 5, 5, Qt::red);
  }
  // The square covers pixels 10 to 14 both ways, so (12, 12) is red and (2, 2) still white.
  if (image.pixelColor(12, 12) != QColor(Qt::red) || image.pixelColor(2, 2) != QColor(Qt::white)) return 2;

  const auto doc = QJsonDocument::fromJson(R"({"total": 125000})");
  if (doc.object().value("total").toInt() != 125000) return 3;

  // TLS goes through Windows' Schannel, loaded as a plugin from the SDK.
  const QString tls = QSslSocket::activeBackend();
  if (tls != QStringLiteral("schannel") || !QSslSocket::supportsSsl()) {
    std::printf("TLS back end: '%s' of %s\n", qPrintable(tls),
                qPrintable(QSslSocket::availableBackends().join(',')));
    return 4;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);

  std::printf("Qt %s on %s: concurrent sum %d, painting, JSON, TLS via %s\n", qVersion(),
              qPrintable(QGuiApplication::platformName()), sum, qPrintable(tls));
  return 0;
}
