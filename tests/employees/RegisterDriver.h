/*
 * Drives the employee register as a user would, finding each control by its object name and
 * recording a non-fatal test failure when one is missing. It types text key by key over what a box
 * holds, picks list entries by the start of their text and reads the grid's first column as the
 * matricules listed, in row order. Rows are clicked by their matricule, and `fillRequired` gives
 * every required field a valid value. The driver holds only a reference, so the form must outlive
 * it. `open` must run before any focus is observed.
 */
#pragma once
#include "QStringPrinter.h"
#include "employees/ui/CheckedDateEdit.h"
#include "employees/ui/USLALRIE.h"
#include "widgets/DatasetGrid.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// Drives the employee register the way a user does: by the object names of its controls.
class RegisterDriver {
public:
    // Only a reference to the form is kept, so the form must outlive the driver.
    explicit RegisterDriver(TFormSLARIE& form) : m_form(form) {}

    // Shows the register and makes it active, so that focus moves can be observed.
    void open() {
        m_form.show();
        m_form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_form));
    }

    template <class T = QWidget>
    T* child(const char* name) const {
        // A missing control returns null after an ADD_FAILURE, and the test goes on running.
        T* w = m_form.findChild<T*>(QLatin1String(name));
        if (!w) ADD_FAILURE() << "no control " << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QComboBox* list(const char* name) const { return child<QComboBox>(name); }
    QDateEdit* date(const char* name) const { return child<QDateEdit>(name); }
    CheckedDateEdit* departure() const { return child<CheckedDateEdit>("dtpDateSortie"); }
    DatasetGrid* grid() const { return child<DatasetGrid>("DBGrid1"); }

    void click(const char* name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
    void type(const char* name, const QString& text) const {
        QLineEdit* e = edit(name);
        e->setFocus();
        // Selecting everything first makes the typed text replace the box's content. An empty text
        // instead deletes the selection, which clears the box.
        e->selectAll();
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        for (QChar c : text) {
            if (c.unicode() < 128) QTest::keyClick(e, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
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
        // Returns empty when no entry is chosen, whatever text the list shows.
        return c->currentIndex() < 0 ? QString() : c->currentText();
    }
    QString focusName() const { return m_form.focusWidget() ? m_form.focusWidget()->objectName() : QString(); }

    // The matricules the list shows, in order.
    QStringList listed() const {
        QStringList m;
        // Reads the display text of column 0 in each model row.
        for (int r = 0; r < grid()->model()->rowCount(); ++r) m << cell(r, 0);
        return m;
    }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    int rowOf(const QString& matricule) const { return int(listed().indexOf(matricule)); }
    void clickRow(const QString& matricule) const {
        const int row = rowOf(matricule);
        // Because this is a void function, the ASSERT returns early when the matricule is not
        // listed.
        ASSERT_GE(row, 0) << "not listed: " << qPrintable(matricule);
        const QRect r = grid()->visualRect(grid()->model()->index(row, 0));
        // Clicks the centre of the row's first cell, in viewport coordinates.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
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

private:
    TFormSLARIE& m_form;
};
