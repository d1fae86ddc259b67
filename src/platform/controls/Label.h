#pragma once

#include "platform/controls/Appearance.h"

#include <QLabel>

namespace platform {

// A label: plain text that wraps at word boundaries within the control, with
// an optional single-line border.
class Label : public QLabel {
    Q_OBJECT

public:
    Label(const QString& caption, QWidget* parent = nullptr, Alignment alignment = Alignment::Left,
          BorderStyle border = BorderStyle::None);

    QString Caption() const { return text(); }
};

}  // namespace platform
