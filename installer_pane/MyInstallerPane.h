#pragma once

#include "PaneStringTable.h"
#include "installer/InstallerPane.h"

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QSettings;

namespace peliko {

// The region pane: a note and a list of the four regions (0 Europe, 1 US,
// 2 Chinese, 3 Other, the order of the application's region setting).
// Whenever the user leaves it, in either direction, it keeps the chosen
// region's index and an installation identifier in the installer's user
// defaults; entering it again selects the kept region.
class MyInstallerPane final : public QObject, public InstallerPane {
    Q_OBJECT
public:
    MyInstallerPane();
    ~MyInstallerPane() override;

    QString title() const override;
    QWidget* contentView() override { return page_; }
    void didEnterPane(InstallerDirection direction) override;
    bool shouldExitPane(InstallerDirection direction) override;

private:
    QString localizedStringForKey(const QString& key) const;
    void comboBoxSelectionDidChange(int index);
    // Keeps the identifier already in the defaults, whatever its type, or
    // makes one.
    static void generateDistinctID(QSettings& defaults);

    PaneStringTable strings_;
    QPointer<QWidget> page_;
    QPointer<QLabel> regionSelectionNote_;
    QPointer<QComboBox> regionComboBox_;
    std::int64_t selectedRegionIndex_ = 0;
};

} // namespace peliko
