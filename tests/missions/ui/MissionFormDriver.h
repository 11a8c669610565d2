/*
 * Wraps the mission form in a WindowDriver so tests can find its editors by object name, type into
 * them and pick list rows by order number. The driver owns the form through a unique_ptr and hands
 * its pointer to the base, which then drives that window.
 */
#pragma once
#include "widgets/TickedDateEdit.h"
#include "missions/ui/UMISSION.h"
#include "support/WindowDriver.h"
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <memory>

// Builds the mission window over the open data module and drives it as a user does.
class MissionFormDriver : public WindowDriver {
public:
    // The base is built with no window. The form exists only once the member initializer has run,
    // so m_window is set and the form activated in the body.
    MissionFormDriver() : WindowDriver(nullptr), form(std::make_unique<TFormMISSION>()) {
        m_window = form.get();
        activate(form.get());
    }

    QDateEdit* startDate() const { return child<QDateEdit>("dtpDateDebut"); }
    TickedDateEdit* endDate() const { return child<TickedDateEdit>("dtpDateFin"); }
    QTimeEdit* startTime() const { return child<QTimeEdit>("dtpHeureDebut"); }
    TickedDateEdit* endTime() const { return child<TickedDateEdit>("dtpHeureFin"); }
    QDateTimeEdit* created() const { return child<QDateTimeEdit>("dtpDateCreation"); }
    QPlainTextEdit* memo(const char* name) const { return child<QPlainTextEdit>(name); }

    void type(const char* name, const QString& text) const { typeOver(name, text); }
    // Focusing and selecting everything first makes the typed keys replace the whole memo.
    void typeMemo(const char* name, const QString& text) const {
        QPlainTextEdit* m = memo(name);
        m->setFocus();
        m->selectAll();
        typeKeys(m, text);
    }

    QString status(int panel) const { return form->statusPanelText(panel); }
    // Order numbers are the list's first column.
    QStringList numbers() const { return column(0); }
    void clickRow(const QString& number) const {
        const int row = int(numbers().indexOf(number));
        // An ASSERT here only leaves this helper, so the caller carries on without a click.
        ASSERT_GE(row, 0) << "not listed: " << qPrintable(number);
        WindowDriver::clickRow(row);
    }

    // Public so that tests can grab or inspect the form directly.
    std::unique_ptr<TFormMISSION> form;
};
