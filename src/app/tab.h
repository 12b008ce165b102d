#ifndef TAB_H
#define TAB_H

#include <QWidget>

class Device;

// Base of the main window's pages.
class Tab : public QWidget
{
    Q_OBJECT

public:
    explicit Tab(Device* device, QWidget* parent = nullptr);

    // Called by the main window when the page becomes or stops being current.
    virtual void setActive(bool active);
    // Re-reads from the unit what the page shows.
    virtual void refresh();

    bool isActive() const { return active; }

protected:
    Device* device;
    bool active = false;
};

#endif
