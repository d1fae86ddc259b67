#include "platform/controls/SSOption.h"

namespace platform {

SSOption::SSOption(QWidget* parent) : QRadioButton(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!isVisible()) {
            return;
        }
        emit Click(Value());
        emit AfterClick(Value());
    });
}

}  // namespace platform
