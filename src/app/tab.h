#ifndef TAB_H
#define TAB_H

#include <QWidget>

#include <functional>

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

signals:
    // A short note for the window's status bar, such as a finished save.
    void sigStatusMessage(const QString& text);

protected:
    // The questions and notes of the pages' Reset and Save buttons.
    void confirmFactoryReset(std::function<void()> reset);
    void reportSave(bool failed);

    Device* device;
    bool active = false;
};

#endif
