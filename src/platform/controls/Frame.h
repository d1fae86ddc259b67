#pragma once

#include <QWidget>

namespace platform {

// A frame: an etched border whose top line runs through the middle of the
// caption, the caption set into it near the left. The controls inside are
// placed relative to the frame's outer top-left corner, caption included, so
// a control at a small top offset sits just below the caption's line.
class Frame : public QWidget {
    Q_OBJECT

public:
    explicit Frame(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // The row of the border's top line: half the caption's height down.
    int topLineY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

}  // namespace platform
