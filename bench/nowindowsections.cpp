// The window's sections of ulvaris-bench in a build without widgets (Qt 6,
// until Qwt is built for it): each says that it is left out, so that the
// table shows what was not measured.

#include "benchsections.h"

#include <QCoreApplication>
#include <QStringList>

std::vector<Bench::Section> Bench::windowSections()
{
    std::vector<Section> sections;
    for (const char* name : {"parameters", "plot", "polling", "startup"}) {
        const QString title = QString::fromLatin1(name);
        sections.push_back({title, [title](const QCommandLineParser&) {
                                section(title);
                                row(QStringLiteral("left out"),
                                    QStringLiteral("needs the window's widgets, which a Qt 6 build has not"));
                            }});
    }
    return sections;
}

std::unique_ptr<QCoreApplication> Bench::makeApplication(int& argc, char** argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

std::optional<int> Bench::runChild(const QStringList&)
{
    return std::nullopt;
}
