#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace peliko {

// The print job the application was started for: a one-page PDF at
// Pictures/<job>/<job>.pdf, read once when the main view is made.
struct PrintJob {
    // The page as JPEG bytes for the 1260 x 840 print, turned to landscape;
    // empty when the job could not be read.
    QByteArray imageData;
    // The page is not of the film's size.
    bool isNotPELIKOVexaFilm = false;

    // The page passes when its width is 190 points or its height is 285 points.
    static bool isFilmSize(QSizeF pagePoints);

    // Reads the job `jobName` (the command line's job name) from `picturesFolder`.
    // A name stands for one folder inside Pictures: every "/" becomes ":", and
    // "", "." and ".." give no image, and so does a job file that is not a
    // regular file (a link to one counts as one). After a successful read the job file is
    // removed, then its folder when that is empty and no symbolic link.
    static PrintJob read(const QString& picturesFolder, const QString& jobName);
};

} // namespace peliko
