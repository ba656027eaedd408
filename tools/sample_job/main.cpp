// Writes a one-page print job of the film's size where the application looks
// for it (Pictures/<job>/<job>.pdf), and optionally remembers a printer in
// the application's configuration, so the application can be tried end to end.

#include "core/ConfigDatas/Config.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The film's page in points, portrait: the application turns it to landscape.
constexpr QSizeF kFilmPage(190, 285);

// A picture with smooth gradients, flat areas and edges, so the corrections,
// the look-up and the JPEG encoder all have something to show.
void drawPicture(QPainter& painter, const QRectF& page) {
    QLinearGradient sky(page.topLeft(), page.bottomLeft());
    sky.setColorAt(0.0, QColor(40, 90, 200));
    sky.setColorAt(0.6, QColor(250, 190, 120));
    sky.setColorAt(1.0, QColor(60, 140, 70));
    painter.fillRect(page, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 90));
    painter.drawEllipse(QPointF(page.width() * 0.7, page.height() * 0.3), page.width() * 0.15, page.width() * 0.15);
    painter.setBrush(QColor(30, 60, 40));
    painter.drawRect(QRectF(0, page.height() * 0.8, page.width(), page.height() * 0.2));
    painter.setPen(Qt::white);
    painter.drawText(page.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Sample job"));
}

bool writeJob(const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(kFilmPage, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(300);
    QPainter painter(&writer);
    if (!painter.isActive()) {
        return false;
    }
    const qreal scale = writer.resolution() / 72.0;
    painter.scale(scale, scale);
    drawPicture(painter, QRectF(QPointF(), kFilmPage));
    return painter.end();
}

} // namespace

int main(int argc, char** argv) {
    // A PDF writer needs a GUI application, but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a sample one-page print job of the film's size."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("job"), QStringLiteral("The job's name, one path component."));
    const QCommandLineOption remember(QStringLiteral("remember"),
                                      QStringLiteral("Remember this printer name in the configuration."),
                                      QStringLiteral("name"));
    parser.addOption(remember);
    parser.process(application);

    const QStringList positional = parser.positionalArguments();
    const QString job = positional.value(0);
    if (positional.size() != 1 || job.isEmpty() || job == QLatin1String(".") || job == QLatin1String("..") ||
        job.contains(QLatin1Char('/'))) {
        std::fputs("usage: peliko-sample-job JOB [--remember PRINTER]\n", stderr);
        return 2;
    }
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QLatin1Char('/') + job;
    const QString path = folder + QLatin1Char('/') + job + QLatin1String(".pdf");
    if (!QDir().mkpath(folder) || !writeJob(path)) {
        std::fprintf(stderr, "peliko-sample-job: cannot write %s\n", qPrintable(path));
        return 1;
    }
    if (parser.isSet(remember)) {
        peliko::CONFIG::App().writeRecentlyConnectedDevice(parser.value(remember), true);
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
