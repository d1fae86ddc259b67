#pragma once

#include <QAbstractButton>

namespace platform {

// A check box: a small square that a click ticks or clears, with its caption
// to the right. Value is 0 (clear) or 1 (ticked). The square is drawn no
// larger than the control, and the caption is cut off at the control's
// right edge, so a narrow check box shows only its square.
class CheckBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }

    int Value() const { return isChecked() ? 1 : 0; }
    // 0 clears the box, any other value ticks it. Raises Click when the
    // value changes, as a click does.
    void setValue(int value);

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect squareRect() const;
};

}  // namespace platform
