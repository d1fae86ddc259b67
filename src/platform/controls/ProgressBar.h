#pragma once

#include <QWidget>

namespace platform {

// A progress bar: a sunken track that fills with blue blocks from the left
// in proportion to Value between Min and Max (0 and 100 unless set). Each
// setting of Value raises ValueSet, also one that leaves it the same, so that
// every value a handler passes through can be watched. A value outside the
// range is refused with a Failure and changes nothing.
class ProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void setRange(int min, int max);

    int Value() const { return m_value; }
    void setValue(int value);

signals:
    void ValueSet(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

}  // namespace platform
