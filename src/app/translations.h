#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QLocale>
#include <QObject>
#include <QStringList>

// Installs the program's own catalogue and Qt's for a locale, for as long as
// the object lives. A locale without a catalogue leaves the English texts.
class Translations : public QObject
{
    Q_OBJECT

public:
    explicit Translations(const QLocale& locale = QLocale(), QObject* parent = nullptr);

    // The catalogues found and installed, by name ("ulvaris", "qtbase", ...).
    QStringList installed() const { return names; }

private:
    void install(const QLocale& locale, const QString& name, const QString& folder);

    QStringList names;
};

#endif
