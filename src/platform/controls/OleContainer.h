#pragma once

#include <QWidget>

namespace platform {

// The container of an embedded or linked object. It starts empty and shows a
// single-line border; what it holds is drawn inside that border.
class OleContainer : public QWidget {
    Q_OBJECT

public:
    explicit OleContainer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
