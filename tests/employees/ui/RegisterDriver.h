#pragma once
#include "widgets/TickedDateEdit.h"
#include "employees/ui/USLALRIE.h"
#include "support/WindowDriver.h"
#include <QDateEdit>
#include <QRadioButton>

// Drives the employee register the way a user does.
class RegisterDriver : public WindowDriver {
public:
    explicit RegisterDriver(TFormSLARIE& form) : WindowDriver(&form) {}

    // Shows the register and makes it active, so that focus moves can be observed.
    void open() { activate(m_window); }

    QDateEdit* date(const char* name) const { return child<QDateEdit>(name); }
    TickedDateEdit* departure() const { return child<TickedDateEdit>("dtpDateSortie"); }

    void type(const char* name, const QString& text) const { typeOver(name, text); }
    // Picks the entry of a drop-down list whose text starts with the given one.
    void choose(const char* name, const QString& start) const {
        QComboBox* c = list(name);
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(start)) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << qPrintable(start) << " in " << name;
    }
    QString chosen(const char* name) const {
        QComboBox* c = list(name);
        return c->currentIndex() < 0 ? QString() : c->currentText();
    }

    // The matricules the list shows, in order.
    QStringList listed() const { return column(0); }
    int rowOf(const QString& matricule) const { return int(listed().indexOf(matricule)); }
    void clickRow(const QString& matricule) const {
        const int row = rowOf(matricule);
        ASSERT_GE(row, 0) << "not listed: " << qPrintable(matricule);
        WindowDriver::clickRow(row);
    }

    // Every required field filled with a valid value, the way a new employee is typed.
    void fillRequired(const QString& matricule) const {
        type("edtMatricule", matricule);
        type("edtNom", "NOUVEAU");
        type("edtPrenom", "Salah");
        choose("cbSexe", "M");
        choose("cbSitFam", "Marié(e)");
        choose("cbRegime", "2X8");
        choose("cbCentreFrais", "200 - ");
        choose("cbFonction", "2 - ");
        choose("cbCategorie", "004");
        choose("cbTypeContrat", "CDD - ");
    }
};
