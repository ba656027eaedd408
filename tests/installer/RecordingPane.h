#pragma once

#include "installer/InstallerPane.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace peliko::test {

// A pane that writes each call of the installer into a shared log, such as
// "A enter forward" or "B exit backward", and lets the user leave while
// `allowsLeaving` holds. Its page holds one text field.
class RecordingPane final : public InstallerPane {
public:
    RecordingPane(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log), page_(std::make_unique<QWidget>()), field_(new QLineEdit(page_.get())) {
        (new QVBoxLayout(page_.get()))->addWidget(field_);
    }

    QString title() const override { return QString::fromStdString(name_); }
    QWidget* contentView() override { return page_.get(); }
    void didEnterPane(InstallerDirection direction) override { record("enter", direction); }
    bool shouldExitPane(InstallerDirection direction) override {
        record("exit", direction);
        return allowsLeaving;
    }

    QLineEdit* field() const { return field_; }

    bool allowsLeaving = true;

private:
    void record(const char* hook, InstallerDirection direction) {
        log_.push_back(name_ + ' ' + hook + (direction == InstallerDirection::forward ? " forward" : " backward"));
    }

    std::string name_;
    std::vector<std::string>& log_;
    std::unique_ptr<QWidget> page_;
    QLineEdit* field_;
};

} // namespace peliko::test
