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

    // Where the round indicator is drawn: as high as the control allows, at
    // most 12 pixels, centred on its height at the left.
    QRect indicatorRect() const;

signals:
    void Click(int value);
    void AfterClick(int value);

protected:
    // The classic look, drawn to fit low buttons (11 to 13 pixels high).
    void paintEvent(QPaintEvent* event) override;
    // The whole control takes the click, caption included.
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace platform
