#include "controls/savefiledialog.h"

#include <QRegularExpression>

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& caption, const QStringList& filters)
    : QFileDialog(parent, caption)
    , filters(filters)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptMode(QFileDialog::AcceptSave);
    setNameFilters(filters);
    setDefaultSuffix(suffixOf(filters.value(0)));
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& filter) { setDefaultSuffix(suffixOf(filter)); });
}

int SaveFileDialog::chosenFilter() const
{
    return qMax(0, filters.indexOf(selectedNameFilter()));
}

QString SaveFileDialog::suffixOf(const QString& filter)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([^\\s);*]+)"));
    return firstPattern.match(filter).captured(1);
}

void SaveFileDialog::accept()
{
    // A filter chosen by the program instead of the user is announced by no
    // signal; the name is completed from the filter in force now.
    setDefaultSuffix(suffixOf(selectedNameFilter()));
    QFileDialog::accept();
}
