#ifndef SAVERUN_H
#define SAVERUN_H

#include "runs/requestrun.h"

class CmdAny;

// Has the unit store the settings it holds in working memory, which it
// forgets when switched off otherwise. It succeeds only when the unit
// answered the request as a save: any other answer (garbled on the line, a
// late one) says nothing of the save, so the request goes out again, which
// does no harm.
class SaveRun : public RequestRun
{
    Q_OBJECT

public:
    explicit SaveRun(Device* device, QObject* parent = nullptr);

    void start();

private:
    void sltAnswer(const QString& answer);

    CmdAny* command;
};

#endif
