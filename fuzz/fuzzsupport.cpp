/*
 * Prepares a fuzz target: one application object, kept for the whole process, and logging with
 * debug, info and warning messages filtered out.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdlib>

void fuzzInitialise()
{
    // Static, as the application keeps argc and argv.
    static int argc = 1;
    static char name[] = "ulvaris-fuzz";
    static char* argv[] = {name, nullptr};
    // Settings stay out of the user's folder.
    ::setenv("XDG_CONFIG_HOME", "/tmp/ulvaris-fuzz-config", 0);
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false\n*.info=false"));
}
