#pragma once
#include "support/QStringPrinter.h"
#include "widgets/DatasetGrid.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Drives a window the way a user does: by the object names of its controls, with keys
// sent to the control that has the focus and clicks on buttons and list rows.
class WindowDriver {
public:
    explicit WindowDriver(QWidget* window) : m_window(window) {}

    // Shows the window and makes it active: focus events (and so the leaving of a box)
    // need an active window.
    static void activate(QWidget* window) {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    template <class T = QWidget>
    T* child(const char* name) const {
        T* w = m_window->findChild<T*>(QLatin1String(name));
        if (!w) ADD_FAILURE() << "no control " << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QComboBox* list(const char* name) const { return child<QComboBox>(name); }
    QAbstractButton* button(const char* name) const { return child<QAbstractButton>(name); }
    DatasetGrid* grid() const { return child<DatasetGrid>("DBGrid1"); }

    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
    QString text(const char* name) const { return edit(name)->text(); }

    QWidget* focused() const { return m_window->focusWidget() ? m_window->focusWidget() : m_window; }
    QString focusName() const {
        QApplication::processEvents();   // focus put back after a departure is queued
        return m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString();
    }
    void key(Qt::Key k) const { QTest::keyClick(focused(), k); }

    // Key by key, accented letters and line breaks included (QTest::keyClicks knows ASCII only).
    static void typeKeys(QWidget* w, const QString& text) {
        for (QChar c : text) {
            if (c == u'\n') QTest::keyClick(w, Qt::Key_Return);
            else if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Replaces the box's text, as a user selecting it and typing over it.
    void typeOver(const char* name, const QString& text) const {
        QLineEdit* e = edit(name);
        e->setFocus();
        e->selectAll();
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        typeKeys(e, text);
    }

    // The list's rows as shown.
    int listRows() const { return grid()->model() ? grid()->model()->rowCount() : 0; }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    QStringList column(int c) const {
        QStringList values;
        for (int r = 0; r < listRows(); ++r) values << cell(r, c);
        return values;
    }
    void clickRow(int row) const {
        const QRect r = grid()->visualRect(grid()->model()->index(row, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    }

protected:
    QWidget* m_window;
};
