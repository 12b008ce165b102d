#ifndef INTEGERSPINBOX_H
#define INTEGERSPINBOX_H

#include <QSpinBox>

// An integer box that takes no separators: a German "1.5" would otherwise
// show as typed and become 15. The mark is refused as it is typed, so the box
// shows what it will write.
class IntegerSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit IntegerSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
};

#endif
