/*
 * Lays out a row in which label and colon have fixed widths and the value takes the rest, and
 * colours the value by its text. Every new value, the constructor's included, goes through
 * setFilmInfoResult, so text and colour stay in step.
 */
#include "FilmInfo.h"

#include "window/Views/ElidedLabel.h"
#include "window/Views/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace peliko {

FilmInfo::FilmInfo(const QString& filmInfoLabel, const QString& colon, const QString& filmInfoResult, QWidget* parent)
    : QWidget(parent),
      label_(plainLabel(filmInfoLabel, this)),
      colon_(plainLabel(colon, this)),
      result_(new ElidedLabel(QString(), this)) {
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setFixedWidth(kLabelWidth);
    colon_->setFixedWidth(kColonWidth);
    colon_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 10);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(label_);
    row->addWidget(colon_);
    row->addWidget(result_, 1);
    setFilmInfoResult(filmInfoResult);
}

QString FilmInfo::filmInfoResult() const { return result_->fullText(); }

void FilmInfo::setFilmInfoResult(const QString& value) {
    // The text is stored first because isWarning reads it back from the label.
    result_->setFullText(value);
    QPalette palette = result_->palette();
    palette.setColor(QPalette::WindowText, isWarning() ? QColor(Qt::red) : QColor(Qt::black));
    result_->setPalette(palette);
}

bool FilmInfo::isWarning() const {
    // Compares the whole text, not the elided one and not a number: "01" and "10" stay black.
    const QString value = result_->fullText();
    return value == QLatin1String("0") || value == QLatin1String("1");
}

} // namespace peliko
