#ifndef COMPAREDIALOG_H
#define COMPAREDIALOG_H

#include "unit/comparison.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

// Lists what differs between the unit and a file or snapshot. To choose,
// each row has a check box and the action button writes the checked rows;
// to view, there is only Close. Two configurations without the unit
// (Comparison::ofConfigurations) are only viewed.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode {
        Choose,
        View
    };

    // What the unit is compared with.
    enum class Source {
        File,
        Snapshot
    };

    // `action` is the window title and the text of the button that writes.
    CompareDialog(const Comparison& comparison, Mode mode, Source source, const QString& action,
                  QWidget* parent = nullptr);

    // `a` and `b` name the two configurations, as the header shows them.
    CompareDialog(const Comparison& comparison, const QString& a, const QString& b, QWidget* parent = nullptr);

    // One flag per row of the comparison.
    QVector<bool> choice() const;

private:
    void fillList(const QStringList& sides, bool choosing);
    void updateActionButton();
    static QString summaryText(const Comparison& comparison, Source source);
    static QWidget* originBanner(const Comparison& comparison, Source source);

    Comparison comparison;
    QTreeWidget* list = nullptr;
    QPushButton* actionButton = nullptr;
};

#endif
