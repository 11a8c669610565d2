#pragma once
#include "data/Dataset.h"
#include "support/WindowDriver.h"

// Drives a code table editor the way a user does.
class EditorDriver : public WindowDriver {
public:
    explicit EditorDriver(QWidget* form) : WindowDriver(form) {}

    void type(const char* name, const QString& text) const {
        QLineEdit* e = edit(name);
        e->setFocus();
        typeKeys(e, text);
    }
    static void typeInto(QWidget* w, const QString& text) { typeKeys(w, text); }

    // Clicks the list's row that holds the code (first column).
    void clickRowWithCode(const QString& code) const {
        Dataset* ds = grid()->dataset();
        const int row = rowOf(code);
        ASSERT_GE(row, 0) << "code not listed: " << qPrintable(code);
        clickRow(row);
        ASSERT_EQ(ds->recNo(), row + 1);
    }
    int rowOf(const QString& code) const { return int(listedCodes().indexOf(code)); }
    // The codes the list shows, in order.
    QStringList listedCodes() const { return column(0); }
};
