#pragma once

#include "window/Views/Sheet.h"

class QPushButton;

namespace peliko {

class ProcessExit;

// Tells that the job's page is not of the film's size. Its only way out,
// the Cancel button or Return or keypad Enter, ends the process with the
// failure status.
class NotFilmSizeSheet final : public Sheet {
    Q_OBJECT

public:
    NotFilmSizeSheet(ProcessExit& processExit, QWidget* window);

    QPushButton* cancelButton() const { return cancelButton_; }

private:
    QPushButton* cancelButton_;
};

} // namespace peliko
