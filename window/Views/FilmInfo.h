#pragma once

#include <QWidget>

class QLabel;

namespace peliko {

class ElidedLabel;

// A row of label, separator and value; the value turns red when it reads
// exactly "0" or "1" (no film or the last sheet left).
class FilmInfo final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 250;
    static constexpr int kColonWidth = 5;

    FilmInfo(const QString& filmInfoLabel, const QString& colon, const QString& filmInfoResult,
             QWidget* parent = nullptr);

    QString filmInfoResult() const;
    // The value may come from the printer: it is shown as plain text, and
    // elided when it is longer than the row has room for.
    void setFilmInfoResult(const QString& value);

    // Whether the value is drawn in the warning colour.
    bool isWarning() const;

private:
    QLabel* label_;
    QLabel* colon_;
    ElidedLabel* result_;
};

} // namespace peliko
