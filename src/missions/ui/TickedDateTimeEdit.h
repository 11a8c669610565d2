#pragma once
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

// A date or time picker with a tick box in front of it. The picker keeps its value
// whether the box is ticked or not; only the caller decides what an unticked box means.
class TickedDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Date, Time };
    // Its parts are named after it: chk<name> for the box, <name>Edit for the picker.
    TickedDateTimeEdit(Kind kind, const QString& name, QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    QDate date() const;
    void setDate(const QDate& date);
    QTime time() const;
    void setTime(const QTime& time);

    QCheckBox* checkBox() const { return m_check; }
    QDateTimeEdit* editor() const { return m_edit; }

Q_SIGNALS:
    // The date or the time changed (not the tick box).
    void changed();

private:
    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
};
