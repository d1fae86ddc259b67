#pragma once

#include <QAbstractButton>

namespace platform {

// A three-dimensional command button: a raised face with a double bevel that
// sinks while the button is held down, and its caption centred on it,
// wrapped at word boundaries where it is too long for one line; an "&" in
// the caption is shown as it is. A click (a press and a release over it, or
// the space bar) raises Click.
class SSCommand : public QAbstractButton {
    Q_OBJECT

public:
    explicit SSCommand(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
