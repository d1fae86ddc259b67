#include "platform/controls/Frame.h"

namespace platform {

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setAttribute(Qt::WA_NoMousePropagation);
}

}  // namespace platform
