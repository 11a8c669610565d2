#pragma once
#include "data/Dataset.h"
#include "widgets/DatasetGrid.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Drives an editor window the way a user does: by the object names of its controls.
class EditorDriver {
public:
    explicit EditorDriver(QWidget* form) : m_form(form) {}

    // Focus events (and so the leaving of a box) need the window to be active.
    static void activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    template <class T = QWidget>
    T* child(const char* name) const {
        T* w = m_form->findChild<T*>(QLatin1String(name));
        if (!w) ADD_FAILURE() << "no control " << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QAbstractButton* button(const char* name) const { return child<QAbstractButton>(name); }
    DatasetGrid* grid() const { return child<DatasetGrid>("DBGrid1"); }

    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void type(const char* name, const QString& text) const {
        QLineEdit* e = edit(name);
        e->setFocus();
        typeInto(e, text);
    }
    // Key by key, accented letters and line breaks included (QTest::keyClicks knows ASCII only).
    static void typeInto(QWidget* w, const QString& text) {
        for (QChar c : text) {
            if (c == u'\n') QTest::keyClick(w, Qt::Key_Return);
            else if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
    QString text(const char* name) const { return edit(name)->text(); }
    QString focusName() const { return m_form->focusWidget() ? m_form->focusWidget()->objectName() : QString(); }

    // Clicks the list's row that holds the code (first column).
    void clickRowWithCode(const QString& code) const {
        Dataset* ds = grid()->dataset();
        const int row = rowOf(code);
        ASSERT_GE(row, 0) << "code not listed: " << qPrintable(code);
        const QRect r = grid()->visualRect(grid()->model()->index(row, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(ds->recNo(), row + 1);
    }
    int rowOf(const QString& code) const {
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (grid()->model()->index(r, 0).data().toString() == code) return r;
        return -1;
    }
    // The codes the list shows, in order.
    QStringList listedCodes() const {
        QStringList codes;
        for (int r = 0; r < grid()->model()->rowCount(); ++r) codes << grid()->model()->index(r, 0).data().toString();
        return codes;
    }

private:
    QWidget* m_form;
};
