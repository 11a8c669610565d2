#include "widgets/EditorFormBase.h"
#include "data/DbError.h"
#include "widgets/DatasetGrid.h"
#include "widgets/EditorFilter.h"
#include "widgets/MessageService.h"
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

QLineEdit* makeEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

EditorFormBase::EditorFormBase(EditorSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_ds(m_setup.dataset) {
    setWindowTitle(m_setup.caption);
    edtSearch = makeEdit(this, "edtSearch");
    edtSearch->setPlaceholderText(m_setup.searchHint);
    edtSearch->setToolTip(m_setup.searchHint);
    edtCode = makeEdit(this, "edtCode");
    edtLibelle = makeEdit(this, "edtLibelle");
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

    pnlTitle = new QLabel(m_setup.caption, this);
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

    auto* searchStrip = new QWidget(this);
    searchStrip->setObjectName(QStringLiteral("pnlSearch"));
    auto* searchRow = new QHBoxLayout(searchStrip);
    searchRow->setContentsMargins(8, 6, 8, 6);
    lblSearch = captionFor(edtSearch, QStringLiteral("Rechercher :"));
    edtSearch->setFixedWidth(300);
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(edtSearch);
    searchRow->addStretch(1);
    root->addWidget(searchStrip);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(8);
    entryPanel->setObjectName(QStringLiteral("pnlEntry"));
    entryPanel->setFixedWidth(280);
    body->addWidget(entryPanel);
    body->addWidget(DBGrid1, 1);
    root->addLayout(body, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(8, 8, 8, 8);
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnCancel, btnRefresh}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnCancel, btnRefresh, btnClose})
        b->setMinimumWidth(std::max(85, b->fontMetrics().horizontalAdvance(b->text()) + 24));
    root->addWidget(bar);

    QList<QWidget*> tabOrder{edtSearch};
    tabOrder << entryControls() << DBGrid1 << btnAdd << btnEdit << btnDelete << btnSave << btnCancel << btnRefresh << btnClose;
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);

    if (m_ds) DBGrid1->setDataset(m_ds, m_setup.columns);
    connect(DBGrid1, &DatasetGrid::cellClicked, this, &EditorFormBase::DBGrid1CellClick);
    connect(edtSearch, &QLineEdit::textChanged, this, &EditorFormBase::edtSearchChange);
    connect(btnAdd, &QPushButton::clicked, this, &EditorFormBase::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &EditorFormBase::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &EditorFormBase::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &EditorFormBase::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &EditorFormBase::btnCancelClick);
    connect(btnRefresh, &QPushButton::clicked, this, &EditorFormBase::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &EditorFormBase::btnCloseClick);
    resize(m_setup.clientSize);
}

QLabel* EditorFormBase::captionFor(QWidget* control, const QString& text, bool red) {
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    QString name = control->objectName();
    qsizetype prefix = 0;
    while (prefix < name.size() && name[prefix].isLower()) ++prefix;
    label->setObjectName(QStringLiteral("lbl") + name.mid(prefix));
    if (red) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(p);
    }
    return label;
}

Dataset& EditorFormBase::ds() const {
    if (!m_ds) throw DbError(QStringLiteral("Aucune base de données n'est ouverte"));
    return *m_ds;
}

bool EditorFormBase::hasCurrentRow() const { return m_ds && m_ds->active() && !m_ds->isEmpty(); }

// --- modes and fields ---------------------------------------------------------------

void EditorFormBase::setEntryMode(bool on) {
    for (QWidget* w : entryControls()) w->setEnabled(on);
    btnSave->setEnabled(on);
    btnCancel->setEnabled(on);
    if (m_setup.rules.lockNavigationWhileEntering) {
        for (QWidget* w : {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnEdit),
                           static_cast<QWidget*>(btnDelete), static_cast<QWidget*>(edtSearch)})
            w->setEnabled(!on);
    }
    if (on) edtCode->setFocus();
}

void EditorFormBase::clearFields() {
    edtCode->clear();
    edtLibelle->clear();
    clearExtraFields();
    FCurrentCode.clear();
}

void EditorFormBase::loadCurrentRow() {
    if (!hasCurrentRow()) return;
    FCurrentCode = m_ds->fieldByName(m_setup.codeField).asString();
    edtCode->setText(FCurrentCode);
    edtLibelle->setText(m_ds->fieldByName(m_setup.labelField).asString());
    loadExtraFields();
}

void EditorFormBase::cancelPending() {
    if (m_ds && (m_ds->state() == Dataset::State::Edit || m_ds->state() == Dataset::State::Insert)) m_ds->cancel();
}

// --- rules shared by every editor -------------------------------------------------

bool EditorFormBase::codeExists(const QString& code) {
    // Tested through the list's filter, which compares ignoring letter case as the key does.
    Dataset& d = ds();
    d.setFiltered(false);
    d.setFilter(EditorFilter::equals(m_setup.codeField, code));
    d.setFiltered(true);
    const bool found = d.active() && !d.isEmpty();
    d.setFiltered(false);
    return found;
}

bool EditorFormBase::validate() {
    const EditorTexts& t = m_setup.texts;
    if (edtCode->text().trimmed().isEmpty()) {
        Msg::show(t.codeRequired);
        edtCode->setFocus();
        return false;
    }
    if (edtLibelle->text().trimmed().isEmpty()) {
        Msg::show(t.labelRequired);
        edtLibelle->setFocus();
        return false;
    }
    if (!FIsEditing && codeExists(edtCode->text())) {
        Msg::show(t.duplicateCode);
        edtCode->setFocus();
        return false;
    }
    return validateMore();
}

void EditorFormBase::writeRow() {
    Dataset& d = ds();
    if (FIsEditing) {
        // Always the row that was loaded, wherever the list's cursor went since.
        bool found = d.locate(m_setup.codeField, FCurrentCode);
        if (!found && d.filtered()) {
            d.setFiltered(false);
            found = d.locate(m_setup.codeField, FCurrentCode);
        }
        if (!found) throw DbError(QStringLiteral("Enregistrement non trouvé pour modification"));
        d.edit();
    } else {
        d.append();
    }
    d.fieldByName(m_setup.codeField).setAsString(edtCode->text());
    d.fieldByName(m_setup.labelField).setAsString(edtLibelle->text());
    assignExtraColumns();
    d.post();
}

void EditorFormBase::reloadList() {
    Dataset& d = ds();
    d.close();
    d.open();
    clearFields();
    setEntryMode(false);
    if (m_setup.rules.refreshEndsModification) FIsEditing = false;
    edtSearch->clear();
    d.setFiltered(false);
    if (!m_setup.texts.refreshCountWord.isEmpty())
        Msg::show(QStringLiteral("Données rafraîchies - ") + QString::number(d.recordCount()) + m_setup.texts.refreshCountWord);
}

QString EditorFormBase::deleteQuestion() {
    return m_setup.texts.deleteQuestion + QStringLiteral("\nCode: ") + m_ds->fieldByName(m_setup.codeField).asString()
           + QStringLiteral("\nLibellé: ") + m_ds->fieldByName(m_setup.labelField).asString();
}

QString EditorFormBase::savedMessage(bool) const { return m_setup.texts.saved; }

// --- handlers -----------------------------------------------------------------------

void EditorFormBase::FormShow() {
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
    if (m_setup.rules.refreshOnShow) {
        btnRefreshClick();
    } else {
        edtSearch->clear();
        if (m_ds) m_ds->setFiltered(false);
    }
}

void EditorFormBase::btnAddClick() {
    clearFields();
    setEntryMode(true);
    FIsEditing = false;
    edtCode->setFocus();
}

void EditorFormBase::btnEditClick() {
    if (!hasCurrentRow()) {
        Msg::show(m_setup.texts.selectRowToEdit);
        return;
    }
    loadCurrentRow();
    setEntryMode(true);
    FIsEditing = true;
    edtCode->setEnabled(false);   // a saved code never changes
}

void EditorFormBase::btnDeleteClick() {
    if (!hasCurrentRow()) {
        Msg::show(m_setup.texts.selectRowToDelete);
        return;
    }
    if (!Msg::confirm(deleteQuestion())) return;
    try {
        ds().deleteRecord();
        if (m_setup.rules.refreshAfterWrite) {
            Msg::show(m_setup.texts.deleted);
            clearFields();
            reloadList();
        } else {
            clearFields();
            setEntryMode(false);
            Msg::show(m_setup.texts.deleted);
        }
    } catch (const DbError& e) {
        Msg::show(m_setup.texts.deleteErrorPrefix + e.text());
    }
}

void EditorFormBase::btnSaveClick() {
    if (!validate()) return;
    const bool modified = FIsEditing;
    try {
        writeRow();
        if (m_setup.rules.refreshAfterWrite) {
            Msg::show(savedMessage(modified));
            FIsEditing = false;
            setEntryMode(false);
            clearFields();
            reloadList();
        } else {
            clearFields();
            setEntryMode(false);
            FIsEditing = false;
            Msg::show(savedMessage(modified));
        }
    } catch (const DbError& e) {
        // The pending row goes first, so the list and the database keep their state
        // while the message is up; the typed values stay for another try.
        cancelPending();
        Msg::show(m_setup.texts.saveErrorPrefix + e.text());
    }
}

void EditorFormBase::btnCancelClick() {
    if (m_setup.rules.confirmCancel && !Msg::confirm(QStringLiteral("Annuler les modifications?"))) return;
    cancelPending();
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
}

void EditorFormBase::btnRefreshClick() {
    if (m_setup.texts.refreshErrorPrefix.isEmpty()) {
        reloadList();   // a failure reaches the application's error box
        return;
    }
    try {
        reloadList();
    } catch (const DbError& e) {
        Msg::show(m_setup.texts.refreshErrorPrefix + e.text());
    }
}

void EditorFormBase::btnCloseClick() { close(); }

void EditorFormBase::edtSearchChange() {
    if (!m_ds) return;
    const QString filter = EditorFilter::contains(m_setup.searchFields, edtSearch->text());
    if (filter.isEmpty()) {
        m_ds->setFiltered(false);
        return;
    }
    m_ds->setFilter(filter);
    m_ds->setFiltered(true);
}

void EditorFormBase::DBGrid1CellClick() {
    if (FIsEditing && !m_setup.rules.clickLoadsWhileModifying) return;
    loadCurrentRow();
}

// --- window events ------------------------------------------------------------------

void EditorFormBase::done(int result) {
    cancelPending();
    edtSearch->clear();
    if (m_ds) m_ds->setFiltered(false);
    QDialog::done(result);
}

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
    case Qt::Key_Escape:   // the editors have no keyboard shortcuts: Escape does not close them
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
