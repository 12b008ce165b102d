#include "controls/portcombobox.h"

void PortComboBox::showPopup()
{
    emit sigAboutToShowPopup();
    QComboBox::showPopup();
}
