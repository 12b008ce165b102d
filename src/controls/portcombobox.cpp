#include "controls/portcombobox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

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
    // A device path by id or a server's address is far longer than the box;
    // cut short in the list, two of them could not be told apart.
    const int frame = 2 * view()->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
    int wanted = view()->sizeHintForColumn(0) + frame;
    if (const QScreen* screen = this->screen())
        wanted = qMin(wanted, screen->availableGeometry().width());
    view()->setMinimumWidth(wanted);
    QComboBox::showPopup();
}
