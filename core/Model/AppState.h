#pragma once

#include <QObject>

namespace peliko {

// The print stage, held for the whole process. Only AppStateViewModel writes it.
class AppState {
public:
    enum class Stage {
        INITAL,
        CONNECTED,
        DISCONNECT,
        PRINTING,
        CONNECTING,
        COMPLETED,
    };

    // The shared holder, at INITAL when the process starts.
    static AppState& shared();

    Stage stage = Stage::INITAL;
};

// The observable print stage of the alert layer; every write is copied into
// AppState::shared().
class AppStateViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(peliko::AppState::Stage stage READ stage WRITE setStage NOTIFY stageChanged)

public:
    // Starts at the shared stage.
    explicit AppStateViewModel(QObject* parent = nullptr);

    AppState::Stage stage() const { return stage_; }
    void setStage(AppState::Stage value);

signals:
    void stageChanged();

private:
    AppState::Stage stage_;
};

} // namespace peliko
