#include "platform/controls/SSTab.h"

#include "platform/controls/Appearance.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {

// Gaps in pixels: the caption's padding inside its tab, and how far the
// current tab stands out over its neighbours.
constexpr int kCaptionPadding = 6;
constexpr int kRaise = 2;

}  // namespace

SSTab::SSTab(int tabs, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    for (int n = 0; n < tabs; ++n) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("SSTab page %1").arg(n));
        page->setVisible(n == m_current);
        m_pages.append(page);
        m_captions.append(QString());
    }
    layOutTabs();
}

QString SSTab::TabCaption(int tab) const {
    return m_captions.value(tab);
}

void SSTab::setTabCaption(int tab, const QString& caption) {
    if (tab < 0 || tab >= Tabs()) {
        return;
    }
    m_captions[tab] = caption;
    layOutTabs();
    update();
}

void SSTab::setTab(int tab) {
    if (tab < 0 || tab >= Tabs() || tab == m_current) {
        return;
    }
    const int previous = m_current;
    m_current = tab;
    m_pages[previous]->setVisible(false);
    m_pages[tab]->setVisible(true);
    update();
    emit Click(previous);
}

QWidget* SSTab::page(int tab) const {
    return m_pages.value(tab);
}

int SSTab::stripHeight() const {
    return fontMetrics().height() + 2 * kCaptionPadding - 2 + kRaise;
}

QRect SSTab::tabRect(int tab) const {
    return m_tabRects.value(tab);
}

void SSTab::layOutTabs() {
    // Every tab is as wide as its caption needs; the width that is left over is
    // shared out evenly, so the row always spans the control. When the
    // captions need more than there is, each tab gets an equal share and its
    // caption is cut with an ellipsis.
    const int count = Tabs();
    m_tabRects.clear();
    if (count == 0) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    QList<int> widths;
    int needed = 0;
    for (const QString& caption : m_captions) {
        widths.append(metrics.horizontalAdvance(caption) + 2 * kCaptionPadding);
        needed += widths.last();
    }
    const int available = width();
    if (needed <= available) {
        const int spare = available - needed;
        for (int n = 0; n < count; ++n) {
            widths[n] += spare / count + (n < spare % count ? 1 : 0);
        }
    } else {
        for (int n = 0; n < count; ++n) {
            widths[n] = available / count + (n < available % count ? 1 : 0);
        }
    }
    int left = 0;
    const int height = stripHeight();
    for (int n = 0; n < count; ++n) {
        m_tabRects.append(QRect(left, 0, widths[n], height));
        left += widths[n];
    }
    // Each page covers the control but takes no mouse over the strip.
    const QRegion below(0, height, this->width(), this->height() - height);
    for (QWidget* page : m_pages) {
        page->setGeometry(rect());
        page->setMask(below);
    }
}

int SSTab::tabAt(const QPoint& point) const {
    for (int n = 0; n < m_tabRects.size(); ++n) {
        if (m_tabRects[n].contains(point)) {
            return n;
        }
    }
    return -1;
}

void SSTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int strip = stripHeight();
    const QColor face = palette().color(QPalette::Button);
    // The body under the strip: a raised panel that the current tab opens into.
    const QRect body(0, strip - 1, width(), height() - strip + 1);
    painter.fillRect(body, face);
    drawBevel(painter, body, Bevel::Raised, 2);
    const QFontMetrics metrics = fontMetrics();
    for (int n = 0; n < m_tabRects.size(); ++n) {
        const bool current = n == m_current;
        // The current tab is drawn a little taller and joins the body; the
        // others stand back behind it.
        QRect tab = m_tabRects[n];
        tab.setTop(current ? 0 : kRaise);
        tab.setBottom(strip - 1);
        painter.fillRect(tab, face);
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(tab.left(), tab.bottom(), tab.left(), tab.top() + 2);
        painter.drawLine(tab.left() + 2, tab.top(), tab.right() - 2, tab.top());
        painter.drawLine(tab.left(), tab.top() + 2, tab.left() + 2, tab.top());
        painter.setPen(QColor(0, 0, 0));
        painter.drawLine(tab.right(), tab.top() + 2, tab.right(), tab.bottom());
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(tab.right() - 1, tab.top() + 1, tab.right() - 1, tab.bottom());
        if (current) {
            // No line between the current tab and the body.
            painter.fillRect(QRect(tab.left() + 1, strip - 1, tab.width() - 3, 2), face);
        }
        painter.setPen(palette().color(QPalette::ButtonText));
        const QRect text = tab.adjusted(kCaptionPadding / 2, 1, -kCaptionPadding / 2, 0);
        painter.drawText(text, Qt::AlignCenter,
                         metrics.elidedText(m_captions[n], Qt::ElideRight, text.width()));
        if (current && hasFocus()) {
            const int captionWidth =
                std::min(metrics.horizontalAdvance(m_captions[n]), text.width()) + 4;
            QRect focus(0, 0, captionWidth, metrics.height() + 2);
            focus.moveCenter(text.center());
            painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
            painter.drawRect(focus);
        }
    }
}

void SSTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int tab = tabAt(event->position().toPoint());
    if (tab >= 0) {
        setFocus(Qt::MouseFocusReason);
        setTab(tab);
    }
    event->accept();
}

void SSTab::keyPressEvent(QKeyEvent* event) {
    // With the focus on the strip, the arrow keys move between the tabs.
    if (event->key() == Qt::Key_Left && m_current > 0) {
        setTab(m_current - 1);
    } else if (event->key() == Qt::Key_Right && m_current + 1 < Tabs()) {
        setTab(m_current + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SSTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutTabs();
}

void SSTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layOutTabs();
    }
}

}  // namespace platform
