#include "MainTabView.h"

#include "core/ConfigDatas/Config.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "window/Alerts/AlertSheets.h"
#include "window/MainView/Corrections.h"
#include "window/MainView/JobPreparation.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/NotFilmSizeSheet.h"
#include "window/MainView/PaneFactory.h"
#include "window/MainView/PreparedJob.h"
#include "window/MainView/StartUpWork.h"
#include "window/MainView/StatusDisplay.h"
#include "window/MainView/TabStrip.h"
#include "window/MainView/TabTitles.h"
#include "window/Views/BusyIndicator.h"
#include "window/Views/FocusClearing.h"
#include "window/Views/RegionOpacityEffect.h"
#include "window/Views/WindowStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace peliko {

namespace {

constexpr int kPrintBarHeight = 30;
constexpr int kPrintBarPadding = 10;
// The spinner of the platform, 1.5 times its size.
constexpr int kBusyIndicatorDiameter = 48;
// The background: the system grey at 12 % over the window.
const QColor kBackgroundTint(128, 128, 128, 31);

// Clear, and takes every click so that nothing under it sees one.
class ClickCover final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

MainTabView::MainTabView(MainViewModel& model, PaneFactory& panes, PelikoService& printerService, const PrintJob& job,
                         QWidget* parent)
    : MainTabView(model, panes, printerService, [job] { return job; }, parent) {}

MainTabView::MainTabView(MainViewModel& model, PaneFactory& panes, PelikoService& printerService, JobReader readJob,
                         QWidget* parent)
    : QWidget(parent),
      model_(model),
      panes_(panes),
      jobPreparation_(startJobPreparation(std::move(readJob))),
      mainColumn_(new QWidget(this)),
      columnOpacity_(new RegionOpacityEffect(*mainColumn_)),
      tabStrip_(new TabStrip(tabTitles(), mainColumn_)),
      paneHost_(new QWidget(mainColumn_)),
      printBarPlace_(new QWidget(mainColumn_)),
      statusDisplay_(new StatusDisplay(model.printerStatusInstance(), Scheduler::shared(), mainColumn_)),
      clickCover_(new ClickCover(this)),
      busyIndicator_(new BusyIndicator(kBusyIndicatorDiameter, Scheduler::shared(), this)),
      alertSheets_(new AlertSheets(model.notificationHandler(), *this)),
      startUpWork_(new StartUpWork(model, printerService, CONFIG::App(), Scheduler::shared(), this)) {
    setFixedSize(kWidth, kHeight);
    setFont(systemFont(12));

    paneHost_->setFixedSize(kWidth, kPaneHeight);
    auto* paneLayout = new QVBoxLayout(paneHost_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    auto* printBarLayout = new QVBoxLayout(printBarPlace_);
    // The bar's two rows of buttons are taller than its 30 points: they keep
    // their height, centred on the bar, and reach into the padding above and
    // below rather than being squeezed until their labels are cut.
    printBarLayout->setContentsMargins(kPrintBarPadding, 0, kPrintBarPadding, 0);
    printBarPlace_->setFixedHeight(kPrintBarHeight + 2 * kPrintBarPadding);

    auto* column = new QVBoxLayout(mainColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabStrip_);
    column->addWidget(paneHost_);
    column->addWidget(printBarPlace_);
    column->addSpacing(5);
    column->addWidget(statusDisplay_, 0, Qt::AlignLeft);
    column->addStretch();
    mainColumn_->setGeometry(1, 0, kWidth - 1, kHeight);
    mainColumn_->setGraphicsEffect(columnOpacity_);

    // While busy, a clear cover over the column takes every click.
    clickCover_->setGeometry(rect());
    clickCover_->hide();
    busyIndicator_->move((kWidth - kBusyIndicatorDiameter) / 2, (kHeight - kBusyIndicatorDiameter) / 2);

    removeFocusOnTap(*this);
    connect(tabStrip_, &TabStrip::tabChosen, &model_, &MainViewModel::setTabSelection);
    connect(&model_, &MainViewModel::tabSelectionChanged, this, [this] {
        // Editing ends while its pane is still there: whatever the end of
        // editing raises goes down with the pane.
        endEditing();
        model_.setSelectedDevice(nullptr);
        showSelectedTab();
    });
    connect(&model_.printerStatusInstance(), &PrinterStatusDisplay::spinnerFlagChanged, this,
            &MainTabView::showBusy);

    showSelectedTab();
    showBusy();
}

MainTabView::~MainTabView() = default;

// The result comes through the event loop, so never before the view is made.
JobPreparation* MainTabView::startJobPreparation(JobReader readJob) {
    auto* preparation = new JobPreparation(this);
    preparation->start(std::move(readJob), correctionsOf(model_.colorGradientValues()),
                       [this](const PreparedJob& prepared) {
                           preparedJob_ = prepared;
                           if (isVisible()) {
                               startUp();
                           }
                       });
    return preparation;
}

void MainTabView::setPrintBar(QWidget* printBar) {
    printBar->setParent(printBarPlace_);
    printBar->setFont(systemFont(12));
    printBarPlace_->layout()->addWidget(printBar);
    printBarPlace_->layout()->setAlignment(printBar, Qt::AlignVCenter);
}

// A window shown is not always drawn: a window manager may keep it minimised
// or on another workspace. The start-up waits for the show alone.
void MainTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (preparedJob_) {
        QMetaObject::invokeMethod(this, &MainTabView::startUp, Qt::QueuedConnection);
    }
}

void MainTabView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kBackgroundTint); }

void MainTabView::startUp() {
    if (hasReadJob_ || !preparedJob_) {
        return;
    }
    hasReadJob_ = true;
    const PreparedJob prepared = *std::exchange(preparedJob_, std::nullopt);
    model_.setImageData(prepared.job.imageData);
    if (prepared.job.isNotPELIKOVexaFilm) {
        notFilmSizeSheet_ = new NotFilmSizeSheet(model_.processExit(), this);
        notFilmSizeSheet_->present();
    }
    startUpWork_->run(prepared);
    emit jobRead();
}

// The old pane may be the one that changed the tab: it goes once its work has returned.
void MainTabView::showSelectedTab() {
    tabStrip_->setSelection(model_.tabSelection());
    if (pane_) {
        pane_->hide();
        pane_->deleteLater();
    }
    pane_ = panes_.makePane(model_.tabSelection(), model_, paneHost_);
    if (pane_) {
        paneHost_->layout()->addWidget(pane_);
        pane_->show();
    }
}

void MainTabView::showBusy() {
    const bool busy = model_.printerStatusInstance().spinnerFlag();
    mainColumn_->setEnabled(!busy);
    columnOpacity_->setOpacity(busy ? 0.5 : 1.0);
    clickCover_->setVisible(busy);
    clickCover_->raise();
    busyIndicator_->setVisible(busy);
    busyIndicator_->raise();
}

} // namespace peliko
