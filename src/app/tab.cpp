/*
 * Base of the main window's pages: it keeps the device and an active flag, re-reads a page when it
 * becomes current, and supplies the shared factory-reset question and save note.
 */
#include "app/tab.h"

#include "controls/notice.h"

Tab::Tab(Device* device, QWidget* parent)
    : QWidget(parent)
    , device(device)
{
}

void Tab::setActive(bool active)
{
    // Stored before refresh(), so an override can already see the page as active.
    this->active = active;
    if (active)
        refresh();
}

// Does nothing here; pages that show values from the unit override it.
void Tab::refresh()
{
}

void Tab::confirmFactoryReset(std::function<void()> reset)
{
    Notice::confirm(this, tr("Reset"),
                    tr("Reset every parameter of the unit to its factory value? The values set on this "
                       "unit are lost unless they were exported."),
                    tr("Reset to Factory Values"), std::move(reset));
}

void Tab::reportSave(bool failed)
{
    emit sigStatusMessage(failed ? tr("The unit did not confirm the save; its settings may not be stored.")
                                 : tr("The settings are stored in the unit."));
}
