/*
 * Checks Qt Multimedia's audio size arithmetic and asks for its decodable codecs.
 */
#include <QtCore/QCoreApplication>
#include <QtMultimedia/QAudioFormat>
#include <QtMultimedia/QMediaFormat>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QAudioFormat format;
  format.setSampleRate(44100);
  format.setChannelCount(2);
  format.setSampleFormat(QAudioFormat::Int16);
  // One second of 16-bit stereo at 44.1 kHz.
  if (format.bytesForDuration(1000000) != 44100 * 2 * 2) return 1;
  // This number is only printed: even with no decoders the program returns 0.
  const auto decoders = QMediaFormat().supportedAudioCodecs(QMediaFormat::Decode);
  std::printf("Qt Multimedia: %lld audio decoders\n", static_cast<long long>(decoders.size()));
  return 0;
}
