#include "widgets/ComboBoxAccessible.h"
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A label's text as a name: "&Zone :" reads "Zone :", "&&" is one ampersand.
QString withoutMnemonic(const QString& text) {
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        name += text[i];
    }
    return name;
}

// The list's caption, wherever the window placed it.
QString captionOf(const QWidget* box) {
    for (const QLabel* label : box->window()->findChildren<QLabel*>())
        if (label->buddy() == box) return withoutMnemonic(label->text()).trimmed();
    return QString();
}

// The interface Qt gives a drop-down list (its popup list and, when it takes typing, its
// text line as children; opening and closing as actions), with the name taken from the
// caption instead of the value.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            if (!box()->accessibleName().isEmpty()) return box()->accessibleName();
            const QString caption = captionOf(box());
            return caption.isEmpty() ? QAccessibleWidget::text(t) : caption;
        }
        case QAccessible::Value:
            return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (box()->isEditable()) s.editable = true;
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        return s;
    }

    int childCount() const override { return box()->isEditable() && box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* line = box()->isEditable() ? box()->lineEdit() : nullptr;
        if (line && QRect(line->mapToGlobal(QPoint(0, 0)), line->size()).contains(x, y)) return child(1);
        return nullptr;
    }

    // An editable list's text line never has the focus itself (the list is its proxy),
    // but it is where typing goes.
    QAccessibleInterface* focusChild() const override { return box()->isEditable() ? child(1) : nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (box()->view() && box()->view()->isVisible()) box()->hidePopup();
        else box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object) {
    // By class name, as Qt's own factory does: a list being destroyed no longer has it.
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box ? new ComboBoxAccessible(box) : nullptr;
}

} // namespace

void installComboBoxAccessible() {
    // The factory installed last is asked first: this one comes before Qt's own.
    QAccessible::installFactory(comboBoxFactory);
}
