#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Enter in a control of the chain is swallowed and moves the focus to the next one,
// the way the entry panels are filled from the keyboard. The last control only
// receives the focus (a button there is clicked by a further Enter).
class EnterChain : public QObject {
    Q_OBJECT
public:
    EnterChain(const QList<QWidget*>& controls, QObject* parent);

    QWidget* nextAfter(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_controls;
};
