#pragma once
#include "absences/ui/UABS.h"
#include "widgets/DatasetGrid.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Drives the absence entry window as a user does, through the object names of its controls.
class AbsenceFormDriver {
public:
    AbsenceFormDriver() : form(std::make_unique<TFormABS>()) {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    template <class T = QWidget>
    T* child(const char* name) const {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w) ADD_FAILURE() << "no control " << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QString text(const char* name) const { return edit(name)->text(); }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
    DatasetGrid* grid() const { return child<DatasetGrid>("DBGrid1"); }
    QString focusName() const {
        QApplication::processEvents();   // focus put back after a departure is queued
        return form->focusWidget() ? form->focusWidget()->objectName() : QString();
    }

    // Keys go to the control that has the focus, as from the keyboard.
    QWidget* focused() const { return form->focusWidget() ? form->focusWidget() : form.get(); }
    void key(Qt::Key k) const { QTest::keyClick(focused(), k); }
    void type(const QString& text) const {
        for (QChar c : text) {
            if (c == u'\n') QTest::keyClick(focused(), Qt::Key_Return);
            else if (c.unicode() < 128) QTest::keyClick(focused(), char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void typeInto(const char* name, const QString& text) const {
        edit(name)->setFocus();
        type(text);
    }
    void click(const char* name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }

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

    int listRows() const { return grid()->model() ? grid()->model()->rowCount() : 0; }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    void clickRow(int row) const {
        const QRect r = grid()->visualRect(grid()->model()->index(row, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The list's row of an employee's absence on a day given as shown ("07/03/2025").
    int rowOf(const QString& matricule, const QString& shownDate) const {
        for (int r = 0; r < listRows(); ++r)
            if (cell(r, 0) == matricule && cell(r, 3) == shownDate) return r;
        return -1;
    }

    std::unique_ptr<TFormABS> form;
};
