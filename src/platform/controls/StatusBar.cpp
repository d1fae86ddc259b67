/*
 * Runs a two-panel status bar across the bottom of its window. The constructor watches the
 * window's events, so each resize moves and stretches the bar again. A single-shot timer calls
 * refreshDate just after each midnight; refreshDate formats the clock's date in the system short
 * format and starts the timer again. panelRect works out both panels from the date text on every
 * call, and painting draws each panel sunken with its icon and text.
 */
#include "platform/controls/StatusBar.h"

#include "platform/controls/Appearance.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

namespace platform {

namespace {

// Pixels between the two panels, and each panel's inner margin.
constexpr int kGap = 2;
constexpr int kPadding = 4;

}  // namespace

StatusBar::StatusBar(QWidget* window, const QIcon& icon, const QString& text, int height,
                     int minimumTextWidth)
    : QWidget(window),
      m_icon(icon),
      m_text(text),
      m_minimumTextWidth(minimumTextWidth),
      m_clock([] { return QDateTime::currentDateTime(); }) {
    setAttribute(Qt::WA_NoMousePropagation);
    setFixedHeight(height);
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &StatusBar::refreshDate);
    window->installEventFilter(this);
    refreshDate();
    alignToWindowBottom();
}

void StatusBar::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    // The date is read again at once, and the midnight timer is started again from the new clock.
    refreshDate();
}

QString StatusBar::panelText(int panel) const {
    return panel == 1 ? m_text : m_dateText;
}

QRect StatusBar::panelRect(int panel) const {
    const int dateWidth = fontMetrics().horizontalAdvance(m_dateText) + 2 * kPadding + 8;
    // The spring panel takes what the date panel and the gap leave, never less than its minimum; a
    // 300-pixel bar with a 70-pixel date panel gives it 228.
    const int springWidth = std::max(m_minimumTextWidth, width() - dateWidth - kGap);
    if (panel == 1) {
        return QRect(0, 0, springWidth, height());
    }
    return QRect(springWidth + kGap, 0, dateWidth, height());
}

void StatusBar::refreshDate() {
    const QDateTime now = m_clock();
    m_dateText = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    // Wake again just after the next midnight; a timer that fires a little
    // early simply finds the same date and sets itself once more.
    const QDateTime nextMidnight(now.date().addDays(1), QTime(0, 0));
    // The wait is kept between 50 ms and one day: at 2 s before midnight it waits 2050 ms.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(nextMidnight) + 50, 50, 24LL * 3600 * 1000);
    m_midnight.start(static_cast<int>(wait));
    update();
}

void StatusBar::alignToWindowBottom() {
    if (QWidget* window = parentWidget()) {
        setGeometry(0, window->height() - height(), window->width(), height());
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        alignToWindowBottom();
    }
    return QWidget::eventFilter(watched, event);
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    for (int panel = 1; panel <= 2; ++panel) {
        const QRect r = panelRect(panel);
        drawBevel(painter, r, Bevel::Inset, 1);
        QRect content = r.adjusted(kPadding, 1, -kPadding, -1);
        if (panel == 1 && !m_icon.isNull()) {
            const int side = std::max(0, content.height());
            m_icon.paint(&painter, QRect(content.left(), content.top(), side, side));
            content.setLeft(content.left() + side + kPadding);
        }
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, panelText(panel));
    }
}

}  // namespace platform
