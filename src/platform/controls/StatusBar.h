#pragma once

#include <QDateTime>
#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace platform {

// A status bar with two panels, aligned to its window's bottom edge at full
// width: a spring panel with an icon and a text that takes the width the date
// panel leaves (never less than its minimum), and a date panel that keeps
// showing today's date, also across midnight.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    // `height` in pixels; `minimumTextWidth` is the spring panel's least width in pixels.
    StatusBar(QWidget* window, const QIcon& icon, const QString& text, int height,
              int minimumTextWidth);

    QString panelText(int panel) const;
    QRect panelRect(int panel) const;

    // The clock the date panel reads; tests set one to cross midnight at will.
    void setClock(std::function<QDateTime()> clock);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alignToWindowBottom();
    void refreshDate();

    QIcon m_icon;
    QString m_text;
    QString m_dateText;
    int m_minimumTextWidth;
    std::function<QDateTime()> m_clock;
    QTimer m_midnight;
};

}  // namespace platform
