#pragma once
#include <QDate>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

// A date picker with a tick box: unticked means "no date", while the date itself
// is kept for when the box is ticked again.
class CheckedDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit CheckedDateEdit(QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    QDate date() const;
    void setDate(const QDate& date);
    // The date when ticked, nothing otherwise.
    std::optional<QDate> value() const;

    // Its two stops of the window's Tab order.
    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_date; }

private:
    QCheckBox* m_check;
    QDateEdit* m_date;
};

// The register's date pickers: calendar drop-down, regional short date format.
QDateEdit* makeDatePicker(QWidget* parent, const char* name);
