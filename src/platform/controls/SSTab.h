#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace platform {

// The tabbed dialog control: one row of tabs drawn in the classic way across
// its top, and one page per tab under them. Only the current tab's page
// shows; clicking a tab's caption makes it the current tab.
//
// A page covers the whole control, tab strip included, so a control placed on
// a page with placeTwips() takes its position from the tab control's top-left
// corner; the strip stays clickable above the pages. Controls belong to one
// page each and show only while that tab is current; a control's own
// visibility (isHidden) is kept apart from its page's.
class SSTab : public QWidget {
    Q_OBJECT

public:
    // `tabs` tabs in one row, captions empty, tab 0 current.
    SSTab(int tabs, QWidget* parent = nullptr);

    int Tabs() const { return static_cast<int>(m_pages.size()); }

    QString TabCaption(int tab) const;
    void setTabCaption(int tab, const QString& caption);

    // The current tab, numbered from 0.
    int Tab() const { return m_current; }
    // Makes `tab` the current tab: its page shows, the others hide. Raises
    // Click with the tab that was current, when the tab changes. A number
    // outside the tabs is ignored.
    void setTab(int tab);

    // The page that holds the controls of `tab`.
    QWidget* page(int tab) const;

    // The tab strip's height in pixels: the pages' contents begin under it.
    int stripHeight() const;

    // Where the caption of `tab` is drawn, in the control's pixels.
    QRect tabRect(int tab) const;

signals:
    // The current tab changed; `previousTab` is the one that was current.
    void Click(int previousTab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOutTabs();
    int tabAt(const QPoint& point) const;

    QList<QWidget*> m_pages;
    QStringList m_captions;
    QList<QRect> m_tabRects;
    int m_current = 0;
};

}  // namespace platform
