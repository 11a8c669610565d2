#pragma once
#include "absences/ui/UABS.h"
#include "data/QueryDataset.h"
#include "dm/DM.h"
#include "support/WindowDriver.h"
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

// Drives the absence entry window as a user does.
class AbsenceFormDriver : public WindowDriver {
public:
    AbsenceFormDriver() : WindowDriver(nullptr), form(std::make_unique<TFormABS>()) {
        m_window = form.get();
        activate(form.get());
    }

    // Each key goes to whichever control has the focus by then, as Enter moves it along.
    void type(const QString& text) const {
        for (QChar c : text) typeKeys(focused(), QString(c));
    }
    void typeInto(const char* name, const QString& text) const {
        edit(name)->setFocus();
        type(text);
    }

    // Waits for the search typed to have run (it runs once typing pauses) and its rows to
    // be read (apart from the window's thread).
    void searchDone() const {
        auto* timer = form->findChild<QTimer*>("tmrSearch");
        QElapsedTimer waited;
        waited.start();
        while (timer && timer->isActive() && waited.elapsed() < 10000) QTest::qWait(5);
        if (timer && timer->isActive()) ADD_FAILURE() << "the search never ran";
        const QueryDataset* list = DataModule1 ? DataModule1->FDQueryAbsence : nullptr;
        while (list && list->reloading() && waited.elapsed() < 30000) QTest::qWait(5);
        if (list && list->reloading()) ADD_FAILURE() << "the search was never read";
    }

    // A new absence typed from the keyboard along the Enter chain, saved with F12.
    void enterAbsence(const QString& matricule, const QString& day, const QString& month, const QString& year,
                      const QString& code, const QString& amount) const {
        key(Qt::Key_F11);
        type(matricule + '\n' + day + '\n');
        edit("edtMois")->selectAll();
        type(month + '\n');
        edit("edtAnnee")->selectAll();
        type(year + '\n' + code + '\n' + amount);
        key(Qt::Key_F12);
    }

    // The list's row of an employee's absence on a day given as shown ("07/03/2025").
    int rowOf(const QString& matricule, const QString& shownDate) const {
        for (int r = 0; r < listRows(); ++r)
            if (cell(r, 0) == matricule && cell(r, 3) == shownDate) return r;
        return -1;
    }

    std::unique_ptr<TFormABS> form;
};
