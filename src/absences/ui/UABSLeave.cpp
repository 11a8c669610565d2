// Absence entry's side of annual leave and of the employee's history.
#include "absences/ui/UABS.h"
#include "text/DecimalText.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "leave/LeaveNotice.h"
#include "absences/AbsenceStore.h"
#include "dm/DM.h"
#include "journal/ui/UJournal.h"
#include "leave/ui/UHistorique.h"
#include "services/MessageService.h"
#include "widgets/DecimalEdit.h"
#include <QLineEdit>

// The history opens for the matricule as it stands in the edit, trimmed, which can differ from
// FCurrentMatricule of the absence loaded from the list.
void TFormABS::btnHistoriqueClick() { TFormHistorique::ShowFor(edtMatricule->text().trimmed(), this); }

// The journal's history of the absence loaded from the list.
void TFormABS::showJournalHistory() {
    QString key;
    // The key stays empty, and the clerk is asked to pick an absence, when there is no data
    // module, no absence table, no current matricule, or no stored row for the current matricule
    // and date.
    if (DataModule1 && DataModule1->FDTableABSSENCE && !FCurrentMatricule.isEmpty()) {
        try {
            if (const std::optional<qlonglong> id = AbsenceStore(*DataModule1->FDTableABSSENCE).storedId(FCurrentMatricule, FCurrentDate))
                key = QString::number(*id);
        } catch (const AppError& e) {
            // A store error is shown instead of the selection prompt, and no journal window opens.
            Msg::show(e.text());
            return;
        }
    }
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("Veuillez sélectionner une absence dans la liste"));
        return;
    }
    // The journal is looked up by table name and the stored row's id written in decimal.
    TFormJournal::ShowHistory(QStringLiteral("ABSSENCES"), key, this);
}

// Writes the leave status into status panel 1. With no connection, an empty matricule or code, or
// a failed lookup, the text stays empty and the panel is cleared.
void TFormABS::showLeaveBalance() {
    QString text;
    Connection* c = connection();
    LeaveNotice::Typed typed;
    typed.matricule = edtMatricule->text().trimmed();
    typed.code = edtCodeNA->text().trimmed();
    // Amount text that does not parse counts as 0.
    typed.amount = DecimalText::parse(edtABS->text(), 0);
    typed.modifying = !FLoadedCode.isEmpty();   // an absence loaded from the list is counted already
    typed.loadedCode = FLoadedCode;
    typed.loadedAmount = FLoadedAmount;
    if (c && !typed.matricule.isEmpty() && !typed.code.isEmpty()) {
        try {
            text = LeaveNotice::status(*c, typed, Clock::today());
        } catch (const AppError&) {
            // Nothing to tell: the save reports the database's error.
        }
    }
    setStatusPanelText(1, text);
}

// Empty means no warning, whether there was no connection, the lookup failed or there is nothing
// to say.
QString TFormABS::leaveWarningAfterSave(const QString& matricule, const QString& code) {
    Connection* c = connection();
    if (!c) return {};
    try {
        return LeaveNotice::afterSave(*c, matricule, code, Clock::today());
    } catch (const AppError&) {
        return {};
    }
}
