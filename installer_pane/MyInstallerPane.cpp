#include "MyInstallerPane.h"

#include <QSettings>
#include <QUuid>
#include <QVBoxLayout>

#include <optional>

namespace peliko {
namespace {

constexpr auto kSelectedRegionKey = "selectedRegion";
constexpr auto kDistinctIdKey = "distinct_id";
constexpr std::int64_t kEurope = 0;
constexpr std::int64_t kRegionCount = 4;

// The stored index when it is a whole number, given as one or as decimal text
// (the form the settings file gives back).
std::optional<std::int64_t> storedInteger(const QVariant& stored) {
    bool ok = false;
    std::int64_t value = 0;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        value = stored.toLongLong(&ok);
        break;
    case QMetaType::QString:
        value = stored.toString().toLongLong(&ok, 10);
        break;
    default:
        break;
    }
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// The canonical text of a new random UUID, upper case, 36 characters.
QString newDistinctId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

MyInstallerPane::MyInstallerPane() : page_(new QWidget) {
    regionSelectionNote_ = new QLabel(page_);
    regionSelectionNote_->setObjectName(QStringLiteral("regionSelectionNote"));
    regionSelectionNote_->setWordWrap(true);
    regionSelectionNote_->setTextFormat(Qt::PlainText);
    // Not editable: the user can only pick one of the four regions, never
    // leave the list without a selection.
    regionComboBox_ = new QComboBox(page_);
    regionComboBox_->setObjectName(QStringLiteral("regionComboBox"));
    regionComboBox_->setEditable(false);
    connect(regionComboBox_, &QComboBox::activated, this, &MyInstallerPane::comboBoxSelectionDidChange);

    auto* layout = new QVBoxLayout(page_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(regionSelectionNote_);
    layout->addWidget(regionComboBox_);
    layout->addStretch();
}

MyInstallerPane::~MyInstallerPane() { delete page_; }

QString MyInstallerPane::localizedStringForKey(const QString& key) const { return strings_.text(key); }

QString MyInstallerPane::title() const { return localizedStringForKey(QStringLiteral("PaneTitle")); }

void MyInstallerPane::didEnterPane(InstallerDirection /*direction*/) {
    regionSelectionNote_->setText(localizedStringForKey(QStringLiteral("Note")));
    const QStringList items = {
        localizedStringForKey(QStringLiteral("Europe")), localizedStringForKey(QStringLiteral("US")),
        localizedStringForKey(QStringLiteral("Chinese")), localizedStringForKey(QStringLiteral("Other"))};
    regionComboBox_->clear();
    regionComboBox_->addItems(items);

    // A stored value that names no region selects Europe rather than nothing.
    const QSettings defaults;
    const std::optional<std::int64_t> stored = storedInteger(defaults.value(QLatin1String(kSelectedRegionKey)));
    selectedRegionIndex_ = stored && *stored >= 0 && *stored < kRegionCount ? *stored : kEurope;
    regionComboBox_->setCurrentIndex(static_cast<int>(selectedRegionIndex_));
}

void MyInstallerPane::comboBoxSelectionDidChange(int index) { selectedRegionIndex_ = index; }

bool MyInstallerPane::shouldExitPane(InstallerDirection /*direction*/) {
    QSettings defaults;
    generateDistinctID(defaults);
    defaults.setValue(QLatin1String(kSelectedRegionKey), static_cast<qlonglong>(selectedRegionIndex_));
    return true;
}

void MyInstallerPane::generateDistinctID(QSettings& defaults) {
    const QString key = QLatin1String(kDistinctIdKey);
    defaults.setValue(key, defaults.contains(key) ? defaults.value(key) : QVariant(newDistinctId()));
}

} // namespace peliko
