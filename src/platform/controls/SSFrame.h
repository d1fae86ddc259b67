#pragma once

#include <QWidget>

namespace platform {

// A three-dimensional frame: a caption at the top left over a sunken groove.
// The controls inside are placed relative to its top-left corner.
class SSFrame : public QWidget {
    Q_OBJECT

public:
    explicit SSFrame(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

}  // namespace platform
