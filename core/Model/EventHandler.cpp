/*
 * Stores the Bluetooth pane's state and signals each real change. Only two texts need the
 * constructor, as they come from Strings; the other fields start from the class's own defaults. No
 * setter touches another field, so a caller that changes searchFlag must also set the search text
 * if both are to change.
 */
#include "EventHandler.h"

#include "core/Model/Observable.h"
#include "core/Strings.h"

namespace peliko {

EventHandler::EventHandler(QObject* parent)
    : QObject(parent), connectButton_(Strings::connect()), search_(Strings::search()) {}

void EventHandler::setHasTimeLapsed(bool value) {
    publish(this, hasTimeLapsed_, value, &EventHandler::hasTimeLapsedChanged);
}

void EventHandler::setConnectButton(const QString& value) {
    publish(this, connectButton_, value, &EventHandler::connectButtonChanged);
}

void EventHandler::setSearch(const QString& value) { publish(this, search_, value, &EventHandler::searchChanged); }

void EventHandler::setSearchFlag(bool value) { publish(this, searchFlag_, value, &EventHandler::searchFlagChanged); }

void EventHandler::setOpac(bool value) { publish(this, opac_, value, &EventHandler::opacChanged); }

void EventHandler::setIsBluetoothOn(bool value) {
    publish(this, isBluetoothOn_, value, &EventHandler::isBluetoothOnChanged);
}

void EventHandler::setAlertText(const QString& value) {
    publish(this, alertText_, value, &EventHandler::alertTextChanged);
}

} // namespace peliko
