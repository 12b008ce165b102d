#ifndef PORTCOMBOBOX_H
#define PORTCOMBOBOX_H

#include <QComboBox>

// A combo box that says when it is about to open its list, so that the list
// can be brought up to date with the ports plugged in just now.
class PortComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void sigAboutToShowPopup();
};

#endif
