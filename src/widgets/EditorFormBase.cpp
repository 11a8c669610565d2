#include "widgets/EditorFormBase.h"
#include "widgets/DatasetGrid.h"
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

EditorFormBase::EditorFormBase(EditorFrame frameSetup, QWidget* parent)
    : QDialog(parent), m_frame(std::move(frameSetup)), m_ds(m_frame.dataset) {
    setWindowTitle(m_frame.caption);
    edtSearch = EditorChrome::makeEdit(this, "edtSearch", m_frame.searchHint);
    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    createButtons(this, m_frame.buttonCaptions);
}

EditorFormBase::~EditorFormBase() = default;

void EditorFormBase::buildLayout(QWidget* entryPanel) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlTitle = EditorChrome::makeBanner(this, m_frame.caption);
    root->addWidget(pnlTitle);

    const EditorChrome::SearchStrip strip = EditorChrome::makeSearchStrip(this, edtSearch);
    lblSearch = strip.caption;
    root->addWidget(strip.panel);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(8);
    entryPanel->setObjectName(QStringLiteral("pnlEntry"));
    entryPanel->setFixedWidth(m_frame.entryPanelWidth);
    body->addWidget(entryPanel);
    body->addWidget(DBGrid1, 1);
    root->addLayout(body, 1);

    const QList<QPushButton*> all = buttons();
    for (QPushButton* b : all) b->setMinimumWidth(std::max(85, b->fontMetrics().horizontalAdvance(b->text()) + 24));
    root->addWidget(buildButtonBar(this, QMargins(8, 8, 8, 8)));

    QList<QWidget*> tabOrder{edtSearch};
    tabOrder << entryControls() << DBGrid1;
    for (QPushButton* b : all) tabOrder << b;
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);

    if (m_ds) DBGrid1->setDataset(m_ds, m_frame.columns);
    connect(DBGrid1, &DatasetGrid::cellClicked, this, &EditorFormBase::DBGrid1CellClick);
    connect(edtSearch, &QLineEdit::textChanged, this, &EditorFormBase::edtSearchChange);
    connectButtons(this);
    resize(m_frame.clientSize);
}

QWidget* EditorFormBase::keyControl() const {
    const QList<QWidget*> controls = entryControls();
    return controls.isEmpty() ? nullptr : controls.first();
}

void EditorFormBase::setEntryMode(bool on) {
    for (QWidget* w : entryControls()) w->setEnabled(on);
    btnSave->setEnabled(on);
    btnCancel->setEnabled(on);
    if (m_frame.lockNavigationWhileEntering) {
        for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnEdit, btnDelete, edtSearch}) w->setEnabled(!on);
    }
    if (QWidget* key = keyControl(); on && key) key->setFocus();
}

void EditorFormBase::btnCloseClick() { close(); }

void EditorFormBase::showEvent(QShowEvent* event) {
    if (!m_centred) m_centred = EditorChrome::centreOnScreen(this);
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void EditorFormBase::setKeyPreview(bool on) {
    if (on && !m_keyPreview) {
        installEventFilter(this);
        for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    }
    m_keyPreview = on;
}

bool EditorFormBase::FormKeyDown(QKeyEvent*) { return false; }

bool EditorFormBase::eventFilter(QObject* watched, QEvent* event) {
    if (m_keyPreview && event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void EditorFormBase::keyPressEvent(QKeyEvent* event) {
    if (!EditorChrome::handleEnterAndEscape(this, event)) QDialog::keyPressEvent(event);
}
