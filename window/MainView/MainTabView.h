#pragma once

#include "window/MainView/PreparedJob.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace peliko {

class AlertSheets;
class BusyIndicator;
class JobPreparation;
class MainViewModel;
class NotFilmSizeSheet;
class PaneFactory;
class PelikoService;
class StartUpWork;
class StatusDisplay;
class TabStrip;

// The content of the main window: the tab strip, the pane of the selected
// tab (made anew on every tab change), the print bar's place, the status box,
// the busy indicator, the not-film-size sheet and the four alert sheets. It
// has the print job read away from the window from the moment it is made, so
// the window is on the screen and answers at once, and runs the start-up
// work once the job is read and the window shown; whether the window is
// drawn (it may be minimised or on another workspace) does not matter.
class MainTabView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 610;
    static constexpr int kPaneHeight = 465;

    // Called away from the main thread.
    using JobReader = std::function<PrintJob()>;

    // The model, the factory and the service must outlive the view.
    MainTabView(MainViewModel& model, PaneFactory& panes, PelikoService& printerService, JobReader readJob,
                QWidget* parent = nullptr);
    // A job read already.
    MainTabView(MainViewModel& model, PaneFactory& panes, PelikoService& printerService, const PrintJob& job,
                QWidget* parent = nullptr);
    ~MainTabView() override;

    // Puts the print bar into its place below the pane; the view owns it.
    void setPrintBar(QWidget* printBar);

    MainViewModel& model() const { return model_; }
    TabStrip& tabStrip() const { return *tabStrip_; }
    // The pane of the selected tab.
    QWidget* pane() const { return pane_; }
    StatusDisplay& statusDisplay() const { return *statusDisplay_; }
    AlertSheets& alertSheets() const { return *alertSheets_; }
    // Whether the print job has been read.
    bool hasReadJob() const { return hasReadJob_; }
    // Up only when the job's page is not of the film's size.
    NotFilmSizeSheet* notFilmSizeSheet() const { return notFilmSizeSheet_; }
    BusyIndicator& busyIndicator() const { return *busyIndicator_; }
    // Everything but the busy indicator: disabled and half transparent while busy.
    QWidget& mainColumn() const { return *mainColumn_; }
    StartUpWork& startUpWork() const { return *startUpWork_; }

signals:
    // The print job has been read and the start-up work begun.
    void jobRead();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Starts the job's preparation; its result waits for the show.
    JobPreparation* startJobPreparation(JobReader readJob);
    void startUp();
    void showSelectedTab();
    void showBusy();

    MainViewModel& model_;
    PaneFactory& panes_;
    // Read, and waiting for the window to be shown.
    std::optional<PreparedJob> preparedJob_;
    bool hasReadJob_ = false;
    // Made first: the page is drawn while the widgets below are made.
    JobPreparation* jobPreparation_;
    QWidget* mainColumn_;
    QGraphicsOpacityEffect* columnOpacity_;
    TabStrip* tabStrip_;
    QWidget* paneHost_;
    QWidget* pane_ = nullptr;
    QWidget* printBarPlace_;
    StatusDisplay* statusDisplay_;
    QWidget* clickCover_;
    BusyIndicator* busyIndicator_;
    AlertSheets* alertSheets_;
    NotFilmSizeSheet* notFilmSizeSheet_ = nullptr;
    StartUpWork* startUpWork_;
};

} // namespace peliko
