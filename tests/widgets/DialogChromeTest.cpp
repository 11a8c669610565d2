/*
 * Checks that a button made by DialogChrome::button is clicked by Return, Enter or Space only
 * while it has focus and is enabled. It must not be auto-default, so Return in a text box beside
 * it clicks nothing.
 */
#include "widgets/DialogChrome.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(DialogChrome, EnterClicksTheFocusedButtonAndNothingFromATextBox) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    QPushButton* valider = DialogChrome::button(&window, QStringLiteral("BtnValider"), QStringLiteral("Valider"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(valider);
    QSignalSpy clicks(valider, &QPushButton::clicked);

    // Return in the line edit must not reach the button.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 0);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(valider, key);
    EXPECT_EQ(clicks.count(), 3);
    valider->setEnabled(false);
    QTest::keyClick(valider, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_FALSE(valider->autoDefault());
}

} // namespace
