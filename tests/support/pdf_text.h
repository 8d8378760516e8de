#pragma once

// A PDF read back as a cashier would read it on paper: poppler's pdftotext with runs of blanks made single,
// and pdfinfo/pdffonts for the page and its fonts.

#include "core/util/result.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QString runTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PdfFile {
public:
    explicit PdfFile(const Result<QByteArray> &made) : PdfFile(made.value()) {
        EXPECT_TRUE(made.ok()) << made.error().toStdString();
    }
    explicit PdfFile(const QByteArray &pdf) {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    QString path() const { return dir.filePath(QStringLiteral("doc.pdf")); }
    // Every non-empty line with its runs of blanks made single.
    QStringList lines() const {
        QStringList result;
        for (const QString &line :
             runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path(), QStringLiteral("-")})
                 .split(QLatin1Char('\n'))) {
            const QString simple = line.simplified();
            if (!simple.isEmpty())
                result << simple;
        }
        return result;
    }
    QString info() const { return runTool(QStringLiteral("pdfinfo"), {path()}); }
    QString fonts() const { return runTool(QStringLiteral("pdffonts"), {path()}); }
    double pageHeight() const {
        const auto m =
            QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info());
        return m.hasMatch() ? m.captured(2).toDouble() : -1;
    }

private:
    QTemporaryDir dir;
};
