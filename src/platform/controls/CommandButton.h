#pragma once

#include "platform/Colour.h"

#include <QPushButton>

namespace platform {

// A command button whose caption wraps inside the button and whose face takes
// the back colour it is given.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

    void setBackColor(OleColour colour);
    OleColour backColor() const { return m_backColor; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OleColour m_backColor = systemColour(SystemColour::ButtonFace);
};

}  // namespace platform
