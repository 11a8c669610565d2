// The register's side of annual leave and of the employee's history.
#include "employees/ui/USLALRIE.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "leave/LeaveLedger.h"
#include "journal/ui/UJournal.h"
#include "leave/ui/UHistorique.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The label stays hidden until showLeaveBalance finds a balance. The history button's click is
// wired here, so btnHistorique must already exist when this runs.
QLabel* TFormSLARIE::buildLeaveBalance() {
    lblSoldeConges = new QLabel(this);
    lblSoldeConges->setObjectName(QStringLiteral("lblSoldeConges"));
    QFont f = lblSoldeConges->font();
    f.setBold(true);
    lblSoldeConges->setFont(f);
    lblSoldeConges->setVisible(false);
    connect(btnHistorique, &QPushButton::clicked, this, &TFormSLARIE::btnHistoriqueClick);
    return lblSoldeConges;
}

void TFormSLARIE::showLeaveBalance() {
    std::optional<double> balance;
    // No balance is sought without a data module, an open connection and a current employee. The
    // label is then emptied and hidden.
    if (DataModule1 && DataModule1->FDConnection1.isOpen() && !FCurrentMatricule.isEmpty()) {
        try {
            balance = LeaveLedger::currentBalance(DataModule1->FDConnection1, FCurrentMatricule, Clock::today());
        } catch (const AppError&) {
            // Left unsaid: the list and the entry panel say what the database refuses.
        }
    }
    lblSoldeConges->setText(balance ? QStringLiteral("Solde de congé : ") + LeaveLedger::daysText(*balance) : QString());
    // A negative balance is shown in red. A zero or positive balance, or none at all, clears the
    // style.
    lblSoldeConges->setStyleSheet(balance && *balance < 0 ? QStringLiteral("color: #c00000") : QString());
    lblSoldeConges->setVisible(balance.has_value());
}

void TFormSLARIE::btnHistoriqueClick() { TFormHistorique::ShowFor(FCurrentMatricule, this); }

void TFormSLARIE::keyPressEvent(QKeyEvent* event) {
    // F8 counts only with no modifier, so Shift+F8 and the like fall through to the base form.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        btnHistoriqueClick();
        return;
    }
    // The journal's history of the employee shown.
    if (event->key() == Qt::Key_H && event->modifiers() == Qt::ControlModifier) {
        // Ctrl+H opens the journal's entries for the SALARIES table, keyed by the current
        // matricule.
        TFormJournal::ShowHistory(QStringLiteral("SALARIES"), FCurrentMatricule, this);
        return;
    }
    EditorFormBase::keyPressEvent(event);
}
