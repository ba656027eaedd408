#include "TabPanes.h"

namespace peliko {

QWidget* TabPanes::makePane(int tab, MainViewModel& model, QWidget* parent) {
    return placeholders_.makePane(tab, model, parent);
}

} // namespace peliko
