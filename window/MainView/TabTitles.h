#pragma once

#include <QStringList>

namespace peliko {

// The titles of the five tabs, in tab order, in the user's language.
QStringList tabTitles();

} // namespace peliko
