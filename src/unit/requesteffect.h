#ifndef REQUESTEFFECT_H
#define REQUESTEFFECT_H

#include <QString>

// What an answered request line did to the unit's settings. The unit keeps
// what it is told in working memory and forgets it when switched off,
// unless "SAVE 1" was answered after it; whatever sent the line (a page, a
// run, a line typed in the terminal), the line alone tells.
class RequestEffect
{
public:
    enum Kind {
        // Reads, or writes nothing that a save would keep (the DAC test
        // switch and the DAC output it drives).
        None,
        // A setting, a curve or a factory reset in working memory.
        Change,
        // The unit stored what it holds.
        Save
    };

    static Kind of(const QString& request);
    // The same for a request and the line that answered it: a save counts
    // only when the unit answered it as a save, since a line typed in the
    // terminal takes any answer.
    static Kind of(const QString& request, const QString& answer);
};

#endif
