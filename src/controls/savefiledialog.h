#ifndef SAVEFILEDIALOG_H
#define SAVEFILEDIALOG_H

#include <QFileDialog>
#include <QStringList>

// A dialog that asks where to save, shown with open(), which deletes itself
// when closed. A name without a suffix gets the one of the chosen filter,
// and the chosen filter, not the name, tells what to write.
class SaveFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // `filters` read "Description (*.suffix ...)"; the first is chosen at first.
    SaveFileDialog(QWidget* parent, const QString& caption, const QStringList& filters);

    // The position of the chosen filter in the list given.
    int chosenFilter() const;
    // The first suffix a filter names: "txt" for "Text files (*.txt *.log)".
    static QString suffixOf(const QString& filter);

public slots:
    void accept() override;

private:
    QStringList filters;
};

#endif
