#pragma once

#include "platform/Colour.h"

#include <QWidget>

namespace platform {

// A shape control: a rectangle filled opaquely with its back colour inside a
// one-pixel border of its border colour. It takes no mouse input: clicks go
// to what lies beneath it. Visible is the widget's own visibility
// (isHidden), apart from whether its tab or frame is showing.
class Shape : public QWidget {
    Q_OBJECT

public:
    explicit Shape(QWidget* parent = nullptr);

    OleColour BackColor() const { return m_backColor; }
    void setBackColor(OleColour colour);

    OleColour BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColour colour);

    bool Visible() const { return !isHidden(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OleColour m_backColor = systemColour(SystemColour::Window);
    OleColour m_borderColor = systemColour(SystemColour::WindowText);
};

}  // namespace platform
