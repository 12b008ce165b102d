#ifndef PORTCOMBOBOX_H
#define PORTCOMBOBOX_H

#include <QComboBox>

// A combo box that says when it is about to open its list, so that the list
// can be brought up to date with the ports plugged in just now. A port that
// no list shows, such as a device server's address or a device path, can be
// typed in; what is typed is never added to the list by the box itself.
class PortComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PortComboBox(QWidget* parent = nullptr);

    void showPopup() override;

signals:
    void sigAboutToShowPopup();
};

#endif
