#pragma once

#include <QRadioButton>

namespace platform {

// A three-dimensional option button. Choosing it (a click, or the space bar
// while it has the focus) selects it within its container and raises two
// notifications in this order: Click, then AfterClick. Both carry the
// button's value, -1 (true) once it is selected. A hidden button raises none.
class SSOption : public QRadioButton {
    Q_OBJECT

public:
    explicit SSOption(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    int Value() const { return isChecked() ? -1 : 0; }

signals:
    void Click(int value);
    void AfterClick(int value);
};

}  // namespace platform
