#include "controls/portcombobox.h"

#include <QLineEdit>

PortComboBox::PortComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // The owner decides what is worth remembering: only a port that opened.
    setInsertPolicy(QComboBox::NoInsert);
    // Completing from the list would turn "tcp://" into a listed port's name.
    setCompleter(nullptr);
    lineEdit()->setPlaceholderText(tr("Port or tcp://HOST:PORT"));
}

void PortComboBox::showPopup()
{
    emit sigAboutToShowPopup();
    QComboBox::showPopup();
}
