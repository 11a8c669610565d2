#include "widgets/EditorFormBase.h"
#include "widgets/DatasetGrid.h"
#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter clicks only the button that has the focus (see keyPressEvent), never a
    // default button behind a text box.
    b->setAutoDefault(false);
    return b;
}

} // namespace

EditorFormBase::EditorFormBase(EditorFrame frameSetup, QWidget* parent)
    : QDialog(parent), m_frame(std::move(frameSetup)), m_ds(m_frame.dataset) {
    setWindowTitle(m_frame.caption);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(m_frame.searchHint);
    edtSearch->setToolTip(m_frame.searchHint);
    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("Ajouter"));
    btnEdit = makeButton(this, "btnEdit", QStringLiteral("Modifier"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("Supprimer"));
    btnSave = makeButton(this, "btnSave", QStringLiteral("Sauvegarder"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("Annuler"));
    btnRefresh = makeButton(this, "btnRefresh", QStringLiteral("Rafraichir"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("Fermer"));
}

EditorFormBase::~EditorFormBase() = default;

void EditorFormBase::buildLayout(QWidget* entryPanel) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlTitle = new QLabel(m_frame.caption, this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(50);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setAutoFillBackground(true);
    QPalette bannerColours = pnlTitle->palette();
    bannerColours.setColor(QPalette::Window, QColor(0, 128, 255));
    bannerColours.setColor(QPalette::WindowText, Qt::white);
    pnlTitle->setPalette(bannerColours);
    QFont bannerFont = pnlTitle->font();
    bannerFont.setBold(true);
    bannerFont.setPixelSize(18);
    pnlTitle->setFont(bannerFont);
    root->addWidget(pnlTitle);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnlSearch"));
    m_searchStrip = new QHBoxLayout(strip);
    m_searchStrip->setContentsMargins(8, 6, 8, 6);
    lblSearch = captionFor(edtSearch, QStringLiteral("Rechercher :"));
    edtSearch->setFixedWidth(300);
    m_searchStrip->addWidget(lblSearch);
    m_searchStrip->addWidget(edtSearch);
    m_searchStrip->addStretch(1);
    root->addWidget(strip);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(8);
    entryPanel->setObjectName(QStringLiteral("pnlEntry"));
    entryPanel->setFixedWidth(m_frame.entryPanelWidth);
    body->addWidget(entryPanel);
    body->addWidget(DBGrid1, 1);
    root->addLayout(body, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(8, 8, 8, 8);
    const QList<QPushButton*> all{btnAdd, btnEdit, btnDelete, btnSave, btnCancel, btnRefresh, btnClose};
    for (QPushButton* b : all) {
        b->setMinimumWidth(std::max(85, b->fontMetrics().horizontalAdvance(b->text()) + 24));
        if (b == btnClose) buttons->addStretch(1);
        buttons->addWidget(b);
    }
    root->addWidget(bar);

    QList<QWidget*> tabOrder{edtSearch};
    tabOrder << entryControls() << DBGrid1;
    for (QPushButton* b : all) tabOrder << b;
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);

    if (m_ds) DBGrid1->setDataset(m_ds, m_frame.columns);
    connect(DBGrid1, &DatasetGrid::cellClicked, this, &EditorFormBase::DBGrid1CellClick);
    connect(edtSearch, &QLineEdit::textChanged, this, &EditorFormBase::edtSearchChange);
    connect(btnAdd, &QPushButton::clicked, this, &EditorFormBase::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &EditorFormBase::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &EditorFormBase::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &EditorFormBase::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &EditorFormBase::btnCancelClick);
    connect(btnRefresh, &QPushButton::clicked, this, &EditorFormBase::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &EditorFormBase::btnCloseClick);
    resize(m_frame.clientSize);
}

QLabel* EditorFormBase::captionFor(QWidget* control, const QString& text, bool red) {
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    const QString name = control->objectName();
    qsizetype prefix = 0;   // edtCode -> lblCode, cbUnite -> lblUnite
    while (prefix < name.size() && name[prefix].isLower()) ++prefix;
    label->setObjectName(QStringLiteral("lbl") + name.mid(prefix));
    if (red) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(p);
    }
    return label;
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
    if (!m_centred && screen()) {
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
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
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) button->click();
        event->accept();
        return;
    case Qt::Key_Escape:   // no keyboard shortcut closes an editor
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
