/*
 * Holds one process-wide stage that each new view model starts from and setStage updates.
 */
#include "AppState.h"

#include "core/Model/Observable.h"

namespace peliko {

AppState& AppState::shared() {
    static AppState instance;
    return instance;
}

AppStateViewModel::AppStateViewModel(QObject* parent) : QObject(parent), stage_(AppState::shared().stage) {}

void AppStateViewModel::setStage(AppState::Stage value) {
    publish(this, stage_, value, &AppStateViewModel::stageChanged);
    // Copies the member as publish left it, not the argument.
    AppState::shared().stage = stage_;
}

} // namespace peliko
