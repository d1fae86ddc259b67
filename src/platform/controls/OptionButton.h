#pragma once

#include "platform/Colour.h"

#include <QRadioButton>

namespace platform {

// An option button: a single click selects it within its container; a double
// click raises DblClick as well.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    explicit OptionButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    void setForeColor(OleColour colour);
    OleColour foreColor() const { return m_foreColor; }

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    OleColour m_foreColor = systemColour(SystemColour::ButtonText);
};

}  // namespace platform
