#pragma once

#include <QGroupBox>

namespace platform {

// A frame: an etched border with its caption at the top left. The controls
// inside it are placed relative to its own top-left corner.
class Frame : public QGroupBox {
    Q_OBJECT

public:
    explicit Frame(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace platform
