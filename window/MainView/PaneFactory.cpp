/*
 * Makes a centred plain-text label from the tab's title; value() gives an empty title for an
 * unknown tab.
 */
#include "PaneFactory.h"

#include "window/MainView/TabTitles.h"

#include <QLabel>

namespace peliko {

QWidget* PlaceholderPaneFactory::makePane(int tab, MainViewModel&, QWidget* parent) {
    auto* pane = new QLabel(tabTitles().value(tab), parent);
    pane->setTextFormat(Qt::PlainText);
    pane->setAlignment(Qt::AlignCenter);
    return pane;
}

} // namespace peliko
