#pragma once
#include <QDateEdit>
#include <optional>

// A date picker that can also hold no date, for a column a stored row may leave empty.
// Empty, it shows dashes; the user starts a date from the start date (by typing, the
// arrows or the calendar). An empty date stays empty until the user sets one, so a
// record never receives a date it did not have.
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    void setValue(const std::optional<QDate>& date);
    std::optional<QDate> value() const;
    bool isEmpty() const { return date() == minimumDate(); }

    // Where a date typed into the empty box begins.
    void setStartDate(const QDate& date) { m_start = date; }

    static QDate emptyDate() { return QDate(1899, 12, 31); }   // below every date the user may pick

protected:
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void beginDate();
    QDate m_start;
};
