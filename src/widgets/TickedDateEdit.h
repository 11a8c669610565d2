#pragma once
#include <QDateTime>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateTimeEdit;

// A date or time box with a tick box in front of it (a departure date, a mission's end).
// Unticked, the box shows greyed and keeps its value for when the box is ticked again;
// what an unticked box means is the caller's to say.
class TickedDateEdit : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        Date,   // the program's date box (makeDatePicker)
        Time    // hours and minutes
    };
    // Its parts are named after it: chk<name without "dtp"> for the tick box, <name>Edit
    // for the box. It is no Tab stop itself: the window places its two parts.
    TickedDateEdit(Kind kind, const QString& name, QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    QDate date() const;
    void setDate(const QDate& date);
    QTime time() const;
    void setTime(const QTime& time);
    // The date when the box is ticked, nothing otherwise.
    std::optional<QDate> checkedDate() const;

    QCheckBox* checkBox() const { return m_check; }
    QDateTimeEdit* editor() const { return m_edit; }

Q_SIGNALS:
    // The date or the time changed (not the tick box).
    void changed();

private:
    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
};
