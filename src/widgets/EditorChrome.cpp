/*
 * Builds the standard parts of an editor window: its blue banner, the search strip, named edits,
 * buttons and captions, and the bar of record buttons. The EditorButtonBar calls need an order.
 * createButtons comes first, then any addExtraButton, then buildButtonBar, because buttons() lists
 * only what exists when it is called. handleEnterAndEscape and pressFunctionKey each return
 * whether they used the key.
 */
#include "widgets/EditorChrome.h"
#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace EditorChrome {

QLabel* makeBanner(QWidget* parent, const QString& caption) {
    auto* banner = new QLabel(caption, parent);
    banner->setObjectName(QStringLiteral("pnlTitle"));
    banner->setFixedHeight(50);
    banner->setAlignment(Qt::AlignCenter);
    banner->setAutoFillBackground(true);
    QPalette colours = banner->palette();
    colours.setColor(QPalette::Window, QColor(0, 128, 255));
    colours.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(colours);
    QFont bold = banner->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    banner->setFont(bold);
    return banner;
}

SearchStrip makeSearchStrip(QWidget* parent, QLineEdit* edtSearch, const QList<QWidget*>& beside) {
    SearchStrip strip;
    strip.panel = new QWidget(parent);
    strip.panel->setObjectName(QStringLiteral("pnlSearch"));
    strip.row = new QHBoxLayout(strip.panel);
    strip.row->setContentsMargins(8, 6, 8, 6);
    // The caption becomes the search box's buddy, and captionFor derives its name from the box's
    // object name.
    strip.caption = captionFor(edtSearch, QStringLiteral("Rechercher :"));
    edtSearch->setFixedWidth(300);
    strip.row->addWidget(strip.caption);
    strip.row->addWidget(edtSearch);
    // The 20-pixel gap is added only when controls follow the search box.
    if (!beside.isEmpty()) strip.row->addSpacing(20);
    for (QWidget* w : beside) strip.row->addWidget(w);
    // The final stretch keeps the caption, box and other controls packed to the left.
    strip.row->addStretch(1);
    return strip;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // An empty hint sets neither a tooltip nor a placeholder.
    if (!hint.isEmpty()) {
        edit->setToolTip(hint);
        edit->setPlaceholderText(hint);
    }
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* captionFor(QWidget* control, const QString& text, bool red) {
    // The label takes the control's parent, so a control with no parent gives a label with no
    // parent. As the buddy, the label's mnemonic moves focus to the control.
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    const QString name = control->objectName();
    qsizetype prefix = 0;
    while (prefix < name.size() && name[prefix].isLower()) ++prefix;
    // The leading lower-case prefix is dropped. "edtSearch" stops at index 3 and gives
    // "lblSearch", "Zone" has no prefix and gives "lblZone", and an all-lower-case name gives just
    // "lbl".
    label->setObjectName(QStringLiteral("lbl") + name.mid(prefix));
    if (red) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(p);
    }
    return label;
}

bool handleEnterAndEscape(QWidget* window, QKeyEvent* event, EnterClicks clicks) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focus = window->focusWidget();
        // AnyButton also clicks check boxes, radio buttons and tool buttons; otherwise only push
        // buttons are clicked.
        QAbstractButton* button = clicks == EnterClicks::AnyButton ? qobject_cast<QAbstractButton*>(focus)
                                                                   : qobject_cast<QPushButton*>(focus);
        if (button && button->isEnabled()) button->click();
        // Enter is used whatever has the focus, even with no button or a disabled one; returning
        // true tells the caller the key is spent.
        event->accept();
        return true;
    }
    // Escape is swallowed and does nothing; under QDialog's own handling it would reject the
    // dialog.
    case Qt::Key_Escape:
        event->accept();
        return true;
    default:
        return false;
    }
}

bool centreOnScreen(QWidget* window) {
    if (!window->screen()) return false;
    // Matches the window's centre to the centre of the screen's available area. An 800 by 600
    // window, whose rect centre is (399, 299), on an area centred at (960, 520) moves to (561,
    // 221).
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
    return true;
}

} // namespace EditorChrome

void EditorButtonBar::createButtons(QWidget* window, const EditorButtonCaptions& captions) {
    using EditorChrome::makeButton;
    btnAdd = makeButton(window, "btnAdd", captions.add);
    btnEdit = makeButton(window, "btnEdit", captions.edit);
    btnDelete = makeButton(window, "btnDelete", captions.remove);
    btnSave = makeButton(window, "btnSave", captions.save);
    btnCancel = makeButton(window, "btnCancel", captions.cancel);
    btnRefresh = makeButton(window, "btnRefresh", captions.refresh);
    btnClose = makeButton(window, "btnClose", captions.close);
}

QWidget* EditorButtonBar::buildButtonBar(QWidget* window, const QMargins& margins) {
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(margins);
    for (QPushButton* b : buttons()) {
        // The stretch before Close pushes Close to the right end, after any extra buttons.
        if (b == btnClose) row->addStretch(1);
        row->addWidget(b);
    }
    return bar;
}

QPushButton* EditorButtonBar::addExtraButton(QWidget* window, const char* name, const QString& caption) {
    QPushButton* b = EditorChrome::makeButton(window, name, caption);
    m_extra << b;
    return b;
}

QList<QPushButton*> EditorButtonBar::buttons() const {
    // The order is the six record buttons, then extras in the order added, then Close last; the
    // bar, and the Tab order of EditorFormBase, follow this order.
    QList<QPushButton*> all{btnAdd, btnEdit, btnDelete, btnSave, btnCancel, btnRefresh};
    return all << m_extra << btnClose;
}

// The buttons are read unchecked, so createButtons must have run.
bool EditorButtonBar::pressFunctionKey(int key) const {
    QPushButton* button = nullptr;
    switch (key) {   // modifier keys are not examined
    case Qt::Key_F9: button = btnDelete; break;
    case Qt::Key_F10: button = btnEdit; break;
    case Qt::Key_F11: button = btnAdd; break;
    case Qt::Key_F12: button = btnSave; break;
    default: return false;
    }
    // The key counts as used even when its button is disabled, so the caller does not pass it on.
    if (button->isEnabled()) button->click();
    return true;
}
