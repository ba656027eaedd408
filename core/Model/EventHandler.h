/*
 * Gives the views bindable state for the connection pane, each property with a getter, a setter
 * and a signal. The state belongs to one object, except for showSheet, which is a static shared by
 * the whole process and has no signal, so code has to read it at the moment it matters. The
 * getters for texts return references into the object, which are valid only as long as it lives.
 */
#pragma once

#include <QObject>
#include <QString>

namespace peliko {

// The state of the Bluetooth connection pane and the computer's Bluetooth power.
class EventHandler final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasTimeLapsed READ hasTimeLapsed WRITE setHasTimeLapsed NOTIFY hasTimeLapsedChanged)
    Q_PROPERTY(QString connectButton READ connectButton WRITE setConnectButton NOTIFY connectButtonChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool searchFlag READ searchFlag WRITE setSearchFlag NOTIFY searchFlagChanged)
    Q_PROPERTY(bool opac READ opac WRITE setOpac NOTIFY opacChanged)
    Q_PROPERTY(bool isBluetoothOn READ isBluetoothOn WRITE setIsBluetoothOn NOTIFY isBluetoothOnChanged)
    Q_PROPERTY(QString alertText READ alertText WRITE setAlertText NOTIFY alertTextChanged)

public:
    explicit EventHandler(QObject* parent = nullptr);

    // Set while a numeric field's invalid-value sheet is pending; no print
    // starts while it is set.
    static inline bool showSheet = false;

    bool hasTimeLapsed() const { return hasTimeLapsed_; }
    const QString& connectButton() const { return connectButton_; }
    const QString& search() const { return search_; }
    bool searchFlag() const { return searchFlag_; }
    bool opac() const { return opac_; }
    bool isBluetoothOn() const { return isBluetoothOn_; }
    const QString& alertText() const { return alertText_; }

    void setHasTimeLapsed(bool value);
    void setConnectButton(const QString& value);
    void setSearch(const QString& value);
    void setSearchFlag(bool value);
    void setOpac(bool value);
    void setIsBluetoothOn(bool value);
    void setAlertText(const QString& value);

signals:
    void hasTimeLapsedChanged();
    void connectButtonChanged();
    void searchChanged();
    void searchFlagChanged();
    void opacChanged();
    void isBluetoothOnChanged();
    void alertTextChanged();

private:
    bool hasTimeLapsed_ = false;
    QString connectButton_;
    QString search_;
    // Starts true, unlike the other flags, so setSearchFlag(true) on a new object emits nothing.
    bool searchFlag_ = true;
    bool opac_ = false;
    // False until setIsBluetoothOn(true) is called, whatever the computer's real state is.
    bool isBluetoothOn_ = false;
    QString alertText_;
};

} // namespace peliko
