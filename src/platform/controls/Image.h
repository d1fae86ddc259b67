#pragma once

#include "platform/controls/Appearance.h"
#include "platform/picture/LoadPicture.h"

#include <QWidget>

namespace platform {

// An image control that shows its picture stretched to the control. Visible
// is the widget's own visibility (isHidden), apart from whether its tab or
// frame is showing.
class Image : public QWidget {
    Q_OBJECT

public:
    explicit Image(QWidget* parent = nullptr, BorderStyle border = BorderStyle::None);

    const platform::Picture& Picture() const { return m_picture; }
    void setPicture(const platform::Picture& picture);

    bool Visible() const { return !isHidden(); }

signals:
    // A left button pressed and released over the image.
    void Click();
    // A double click with the left button: raised at the second press, after
    // the Click of the first press and release; the second release raises no
    // Click.
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    platform::Picture m_picture;
    BorderStyle m_border;
    bool m_pressed = false;
};

}  // namespace platform
