#pragma once

#include "Requirement.h"

// The CUPS queue "PDF" that the tests print on: cups-pdf turns each job into
// a PDF file in the output folder its configuration names.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

inline const QString kPdfQueue = QStringLiteral("PDF");

inline bool pdfQueueReachable() {
    return !QPrinterInfo::printerInfo(kPdfQueue).isNull();
}

// Skips a test that needs the queue when it is not there; in CI, where the
// test script starts it, its absence is a failure.
#define REQUIRE_PDF_QUEUE()           \
    REQUIRE_HERE(pdfQueueReachable(), \
                 QStringLiteral("the CUPS queue PDF (scripts/services.sh starts it)"))

// The folder cups-pdf writes this user's jobs to: its "Out" setting, with
// ${HOME} and ${USER} filled in.
inline QDir pdfOutputFolder() {
    QString out = QStringLiteral("${HOME}/PDF");
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (config.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : config.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QStringLiteral("Out "))) {
                out = line.mid(4).trimmed();
            }
        }
    }
    out.replace(QStringLiteral("${HOME}"), QDir::homePath());
    out.replace(QStringLiteral("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
    return QDir(out);
}

// Watches the output folder from its creation on: the PDFs that appear after.
class PdfJobs {
public:
    PdfJobs() : m_folder(pdfOutputFolder()) { m_before = names(); }
    PdfJobs(const PdfJobs&) = delete;
    PdfJobs& operator=(const PdfJobs&) = delete;

    // The test's own PDFs are removed once it has looked at them.
    ~PdfJobs() {
        for (const QString& path : newFiles()) {
            QFile::remove(path);
        }
    }

    // Waits until the queue has done every job sent to it (printing hands a
    // job over before it returns) and each new PDF is written to its end;
    // returns the new PDFs.
    QStringList settled(int timeoutMs = 60000) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (queueIdle()) {
                QStringList all = newFiles();
                if (complete() == all) {
                    return all;
                }
            }
            QTest::qWait(100);
        }
        return complete();
    }

private:
    // Whether the queue holds no job that is waiting or printing.
    static bool queueIdle() {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), kPdfQueue});
        return lpstat.waitForFinished(10000) && lpstat.exitCode() == 0 &&
               lpstat.readAllStandardOutput().trimmed().isEmpty();
    }

    QSet<QString> names() const {
        const QStringList list = m_folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        return QSet<QString>(list.begin(), list.end());
    }

    QStringList newFiles() const {
        QStringList result;
        for (const QString& name : names()) {
            if (!m_before.contains(name)) {
                result << m_folder.filePath(name);
            }
        }
        result.sort();
        return result;
    }

    // New files that the converter has finished writing.
    QStringList complete() const {
        QStringList result;
        for (const QString& path : newFiles()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF")) {
                result << path;
            }
        }
        return result;
    }

    QDir m_folder;
    QSet<QString> m_before;
};

// The first page of a PDF rendered to an image at `dpi`, or a null image.
inline QImage renderFirstPage(const QString& pdf, int dpi = 40) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    const int rc = QProcess::execute(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdf, stem});
    if (rc != 0) {
        return {};
    }
    return QImage(stem + QStringLiteral(".png"));
}

// The smallest rectangle holding every pixel that is not near white.
inline QRect inkBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() < 240 || c.green() < 240 || c.blue() < 240) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
