#pragma once

#include <QString>
#include <QUuid>

#include <vector>

namespace peliko {

// One library the program is built with, for the open-source notice.
struct OssDetails {
    QUuid id = QUuid::createUuid();
    QString oss;
    QString license;
    QString url;
};

// The libraries this program links, in the notice's order, made once at the first use.
const std::vector<OssDetails>& sampleData();

} // namespace peliko
