#include "app/tab.h"

Tab::Tab(Device* device, QWidget* parent)
    : QWidget(parent)
    , device(device)
{
}

void Tab::setActive(bool active)
{
    this->active = active;
    if (active)
        refresh();
}

void Tab::refresh()
{
}
