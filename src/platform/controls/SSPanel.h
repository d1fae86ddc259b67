#pragma once

#include "platform/Colour.h"

#include <QWidget>

namespace platform {

// A three-dimensional panel: a raised bevel around a face of its back colour,
// with an optional centred caption.
class SSPanel : public QWidget {
    Q_OBJECT

public:
    explicit SSPanel(QWidget* parent = nullptr);

    void setBackColor(OleColour colour);
    OleColour backColor() const { return m_backColor; }

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OleColour m_backColor = systemColour(SystemColour::ButtonFace);
    QString m_caption;
};

}  // namespace platform
