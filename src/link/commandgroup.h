#ifndef COMMANDGROUP_H
#define COMMANDGROUP_H

#include "link/command.h"

#include <QPointer>
#include <QVector>

// The commands that one run made for itself. The device owns them, since
// one may still wait in its queue; when the run goes, they are released
// (Command::release). The device may have gone first and taken them along.
class CommandGroup
{
public:
    CommandGroup() = default;
    CommandGroup(const CommandGroup&) = delete;
    CommandGroup& operator=(const CommandGroup&) = delete;
    ~CommandGroup()
    {
        for (const QPointer<Command>& command : qAsConst(commands)) {
            if (command)
                command->release();
        }
    }

    template<class T>
    T* add(T* command)
    {
        commands.append(command);
        return command;
    }

private:
    QVector<QPointer<Command>> commands;
};

#endif
