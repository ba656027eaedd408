/*
 * Builds the whole sheet in its constructor: a title band, a row of headings, a divider, a
 * scrolling list and the close button, stacked in one column. The list is filled from sampleData,
 * one row and one divider for each library. Nothing is refilled later, so texts and entries are
 * those of the moment the sheet was made.
 */
#include "OSSInfoPopupView.h"

#include "core/LanguageManager.h"
#include "panes/ProductInformation/OssDetails.h"
#include "panes/Views/SheetFrame.h"
#include "window/Views/PlainLabel.h"
#include "window/Views/WindowStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr QSize kFrameSize(400, 180);
constexpr QSize kTitleBandSize(400, 30);
constexpr int kHeadlinePixelSize = 13;
constexpr int kHeaderPixelSize = 14;
constexpr int kHeaderPadding = 20;
constexpr int kNameWidth = 170;
constexpr int kLicenseWidth = 140;
constexpr int kRowHeight = 25;
constexpr int kRowSpacing = 2;
constexpr int kListBottomPadding = 10;
constexpr QSize kButtonSize(60, 30);

QString localized(const char* key) { return LanguageManager::shared().localizedString(QString::fromUtf8(key)); }

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    // The line is a plain widget 1 high, filled with its Window colour; without the automatic fill
    // the grey set below would not be painted.
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::gray);
    line->setPalette(palette);
    return line;
}

QWidget* titleBand(QWidget* parent) {
    QLabel* band = plainLabel(localized("OSS Information"), parent);
    band->setFixedSize(kTitleBandSize);
    band->setAlignment(Qt::AlignCenter);
    band->setFont(systemFont(kHeadlinePixelSize, QFont::Bold));
    // As with the divider, the palette colour shows only because the band fills its own
    // background.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    band->setPalette(palette);
    return band;
}

QWidget* headerRow(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kHeaderPadding, 0, kHeaderPadding, 0);
    for (const char* title : {"OSS", "License", "Url"}) {
        // A stretch goes before each heading but the first, so the free width is shared between
        // them: the first stays at the left padding, the last at the right.
        if (row->count() > 0) {
            row->addStretch();
        }
        QLabel* label = plainLabel(localized(title), header);
        label->setFont(systemFont(kHeaderPixelSize));
        row->addWidget(label);
    }
    return header;
}

// The addresses are shown as text; they are not links.
QWidget* libraryRow(const OssDetails& library, QWidget* parent) {
    auto* entry = new QWidget(parent);
    entry->setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    QLabel* name = plainLabel(library.oss, entry);
    // Each row has a layout of its own, so only these fixed widths line the columns up from row to
    // row: the name starts at 8, the licence at 8 + 170 + 8 = 186 and the address at 186 + 140 + 8
    // = 334.
    name->setFixedWidth(kNameWidth);
    QLabel* license = plainLabel(library.license, entry);
    license->setFixedWidth(kLicenseWidth);
    row->addWidget(name, 0, Qt::AlignTop);
    row->addWidget(license, 0, Qt::AlignTop);
    // The address gets no fixed width, so it can make the row wider than the frame; the list's
    // horizontal scroll bar serves that case.
    row->addWidget(plainLabel(library.url, entry), 0, Qt::AlignTop);
    return entry;
}

} // namespace

OSSInfoPopupView::OSSInfoPopupView(QWidget* window) : Sheet(window) {
    QFrame& frame = fillWithBorderedFrame(*this, kFrameSize);
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(2);
    column->addWidget(titleBand(&frame));
    column->addWidget(headerRow(&frame));
    column->addWidget(divider(&frame));

    list_ = new QScrollArea(&frame);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* entries = new QWidget(list_);
    auto* rows = new QVBoxLayout(entries);
    rows->setContentsMargins(0, 0, 0, kListBottomPadding);
    rows->setSpacing(kRowSpacing);
    for (const OssDetails& library : sampleData()) {
        rows->addWidget(libraryRow(library, entries));
        rows->addWidget(divider(entries));
    }
    // The rows must be in before this call: the area is not set to resize its widget, so the
    // widget takes its size from its layout's hint here.
    list_->setWidget(entries);
    // The only stretch in the column, so the list takes the height the other items leave. In a
    // height of 180, the band, the divider, the bottom margin and the four gaps use 30 + 1 + 4 + 8
    // = 43; the headings and the button come out of the other 137.
    column->addWidget(list_, 1);

    closeButton_ = returnKeyButton(localized("Close"), kButtonSize, &frame, [this] { dismiss(); });
    column->addWidget(closeButton_, 0, Qt::AlignHCenter);
}

} // namespace peliko
