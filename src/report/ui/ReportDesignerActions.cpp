// What the designer's controls do to the template, and how they follow it. The window
// itself is built in ReportDesigner.cpp.
#include "data/AppError.h"
#include "data/Regional.h"
#include "report/ReportTemplateFile.h"
#include "report/ui/DesignCanvas.h"
#include "report/ui/ReportDesigner.h"
#include "services/MessageService.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

// Connects the designer's side panel to the template editor and keeps the panel, the object list,
// the canvas, the title and the status line in step with the editor. Panel edits pass through the
// `edit` wrapper, which drops a signal while refreshPanel is refilling the controls (m_refreshing)
// or when no box is selected, and otherwise applies the change and calls templateChanged.
// templateChanged redraws the canvas and refills the panel, title and status. Adding, deleting,
// restoring and undoing also call refreshObjects first, so the list matches the editor. An
// unreadable text is kept in m_textProblem and shown in the status line; a refused name is put
// back and shown in a message.
void ReportDesigner::connectPanel() {
    // Changes made by the panel go to the editor, unless the panel is only being refilled.
    auto edit = [this](auto apply) {
        // The slot takes and ignores any signal arguments, so one wrapper fits activated(int),
        // toggled(bool), valueChanged(double) and editingFinished() alike.
        return [this, apply](auto&&...) {
            // refreshPanel writes the editor's values into these same controls; without the
            // m_refreshing check each of those writes would come back as a new edit and a new undo
            // step.
            if (m_refreshing || !m_editor.selected()) return;
            apply();
            templateChanged();
        };
    };
    // The rows were built by refreshObjects in the order of m_editor.objects(), so row i picks
    // entry i of a fresh list; an index out of range leaves the selection as it was but still
    // redraws and refreshes.
    connect(cbObject, &QComboBox::activated, this, [this](int i) {
        const std::vector<TemplateEditor::Ref> all = m_editor.objects();
        if (i >= 0 && i < int(all.size())) m_editor.select(all[size_t(i)]);
        canvas->update();
        selectionMoved();
    });
    connect(edtName, &QLineEdit::editingFinished, this, &ReportDesigner::applyName);
    // Not wrapped by edit: applyText handles a refused text itself and redraws without refilling
    // the panel, so the cursor in the text box is left where it is.
    connect(mmoText, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing) applyText();
    });
    connect(cbSource, &QComboBox::currentIndexChanged, this, &ReportDesigner::fillFields);
    connect(btnInsertField, &QPushButton::clicked, this, &ReportDesigner::insertField);
    // Both a pick from the list and a name typed into the combo's line set the font family.
    connect(cbFont, &QComboBox::activated, this, edit([this] { m_editor.setFontFamily(cbFont->currentText()); }));
    connect(cbFont->lineEdit(), &QLineEdit::editingFinished, this, edit([this] { m_editor.setFontFamily(cbFont->currentText()); }));
    connect(spnSize, &QDoubleSpinBox::valueChanged, this, edit([this] { m_editor.setFontSize(spnSize->value()); }));
    connect(chkBold, &QCheckBox::toggled, this, edit([this] { m_editor.setBold(chkBold->isChecked()); }));
    // The combo's rows must follow the order of ReportText::HAlign, since the index is cast
    // straight to the enum here and written back as int(t->hAlign) in refreshPanel; the same holds
    // for the vertical alignment.
    connect(cbHAlign, &QComboBox::currentIndexChanged, this,
            edit([this] { m_editor.setHAlign(ReportText::HAlign(cbHAlign->currentIndex())); }));
    connect(cbVAlign, &QComboBox::currentIndexChanged, this,
            edit([this] { m_editor.setVAlign(ReportText::VAlign(cbVAlign->currentIndex())); }));
    connect(chkRightToLeft, &QCheckBox::toggled, this, edit([this] { m_editor.setRightToLeft(chkRightToLeft->isChecked()); }));
    connect(chkFrame, &QCheckBox::toggled, this, edit([this] { m_editor.setFrame(chkFrame->isChecked()); }));
    connect(cbFill, &QComboBox::currentIndexChanged, this, edit([this] { m_editor.setFill(cbFill->currentData().value<QColor>()); }));
    // Any of the four spin boxes sends the whole rectangle, read from all four at once.
    for (QDoubleSpinBox* s : {spnLeft, spnTop, spnWidth, spnHeight})
        connect(s, &QDoubleSpinBox::valueChanged, this, edit([this] { applyGeometry(); }));
    // Fills the field list for the source shown when the panel is first connected.
    fillFields();
}

void ReportDesigner::setFilePath(const QString& path) {
    m_filePath = path;
    updateTitle();
}

void ReportDesigner::setGuard(const TemplateGuard& guard) {
    m_editor.setGuard(guard);
    // The restore button is offered only when the guard holds an original template to go back to.
    btnRestore->setVisible(guard.hasOriginal());
}

void ReportDesigner::selectionMoved() {
    // A text left unreadable stays with the box it was typed for: the box keeps its last good text.
    m_textProblem.clear();
    // New boxes go to the band of the box chosen last, at its top-left corner.
    if (m_editor.selection().valid()) canvas->setInsertion(m_editor.selection().band, QPointF());
    refreshPanel();
    showStatus();
}

void ReportDesigner::fillFields() {
    cbField->clear();
    if (const ReportDataSource* s = m_sources.find(cbSource->currentText())) cbField->addItems(s->fieldNames());
    // Inserting needs both a field to insert and a selected box; refreshPanel keeps the same rule.
    btnInsertField->setEnabled(cbField->count() > 0 && m_editor.selected());
}

void ReportDesigner::insertField() {
    if (cbField->currentText().isEmpty() || !m_editor.selected()) return;
    // The field text goes in at the text box's cursor, replacing any selected text; the resulting
    // textChanged then applies it through applyText.
    mmoText->textCursor().insertText(TemplateEditor::fieldText(cbSource->currentText(), cbField->currentText()));
    mmoText->setFocus();
}

void ReportDesigner::applyText() {
    if (!m_editor.selected()) return;
    try {
        // When setText throws, the box keeps its previous text, and the typed text stays in the
        // box because refreshPanel does not overwrite it while m_textProblem is set.
        m_editor.setText(mmoText->toPlainText());
        m_textProblem.clear();
    } catch (const AppError& e) {
        // Half-typed brackets are usual while typing: said below, not in a box.
        m_textProblem = e.text();
    }
    // Only the canvas, title and status are redrawn; refilling the panel here would rewrite the
    // text box under the cursor.
    canvas->refresh();
    updateTitle();
    showStatus();
}

void ReportDesigner::applyName() {
    const ReportText* t = m_editor.selected();
    // editingFinished also fires when the field merely loses focus, so an unchanged name does not
    // trigger a rename.
    if (m_refreshing || !t || edtName->text() == t->name) return;
    try {
        m_editor.rename(edtName->text());
    } catch (const AppError& e) {
        // The box keeps its name; put back first, so the message taking the focus finds nothing to apply.
        edtName->setText(t->name);
        Msg::show(e.text());
        return;
    }
    // The object list shows names, so a rename rebuilds it; refreshPanel alone would not, because
    // the count is unchanged.
    refreshObjects();
    templateChanged();
}

void ReportDesigner::applyGeometry() {
    // Only reached through the edit wrapper, so a box is always selected here.
    m_editor.setGeometry(QRectF(spnLeft->value(), spnTop->value(), spnWidth->value(), spnHeight->value()));
}

void ReportDesigner::templateChanged() {
    canvas->refresh();
    refreshPanel();
    updateTitle();
    showStatus();
}

void ReportDesigner::refreshObjects() {
    // The blocker keeps clearing and refilling the list from sending the combo's signals.
    const QSignalBlocker block(cbObject);
    cbObject->clear();
    for (const TemplateEditor::Ref& r : m_editor.objects()) {
        // Each Ref's band and object are indexes into the first page's bands.
        const ReportText& t = m_editor.reportTemplate().pages.front().bands[size_t(r.band)].objects[size_t(r.object)];
        cbObject->addItem(QStringLiteral("%1 — %2").arg(t.name, m_editor.bandName(r.band)));
    }
}

void ReportDesigner::refreshPanel() {
    // Set for the whole refill and cleared at the end, so every control write below is ignored by
    // the change handlers.
    m_refreshing = true;
    const ReportText* t = m_editor.selected();
    const std::vector<TemplateEditor::Ref> all = m_editor.objects();
    // The list is rebuilt only when its length differs from the editor's objects.
    if (cbObject->count() != int(all.size())) refreshObjects();
    const auto at = std::find(all.begin(), all.end(), m_editor.selection());
    // Index -1 leaves the combo blank when the selection is not among the objects.
    cbObject->setCurrentIndex(at == all.end() ? -1 : int(at - all.begin()));
    for (QWidget* w : std::initializer_list<QWidget*>{edtName, mmoText, cbFont, spnSize, chkBold, cbHAlign, cbVAlign, chkRightToLeft,
                                                      chkFrame, cbFill, spnLeft, spnTop, spnWidth, spnHeight, btnDeleteText})
        w->setEnabled(t != nullptr);
    btnInsertField->setEnabled(t && cbField->count() > 0);
    btnUndo->setEnabled(m_editor.canUndo());
    if (t) {
        if (edtName->text() != t->name) edtName->setText(t->name);
        // Rewriting the box would move the cursor under the user's fingers.
        if (mmoText->toPlainText() != t->text && m_textProblem.isEmpty()) mmoText->setPlainText(t->text);
        cbFont->setCurrentText(t->font.family);
        spnSize->setValue(t->font.pointSize);
        chkBold->setChecked(t->font.bold);
        cbHAlign->setCurrentIndex(int(t->hAlign));
        cbVAlign->setCurrentIndex(int(t->vAlign));
        chkRightToLeft->setChecked(t->rightToLeft);
        chkFrame->setChecked(t->frame);
        // A fill colour not yet offered is appended under its name, so it can still be shown; the
        // next time findData finds it.
        int fill = cbFill->findData(t->fill);
        if (fill < 0) {
            cbFill->addItem(t->fill.name(), t->fill);
            fill = cbFill->count() - 1;
        }
        cbFill->setCurrentIndex(fill);
        spnLeft->setValue(t->left);
        spnTop->setValue(t->top);
        spnWidth->setValue(t->width);
        spnHeight->setValue(t->height);
    } else {
        edtName->clear();
        mmoText->clear();
    }
    m_refreshing = false;
}

void ReportDesigner::updateTitle() {
    // A file name, once the template has one, wins over the template's own name.
    QString name = m_filePath.isEmpty() ? m_editor.reportTemplate().name : QFileInfo(m_filePath).fileName();
    if (name.isEmpty()) name = QStringLiteral("sans nom");
    setWindowTitle(QStringLiteral("Concepteur de rapport - ") + name + (m_editor.isModified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::showStatus() {
    const ReportText* t = m_editor.selected();
    // A pending text problem takes the status line before the description of the selected box.
    if (!m_textProblem.isEmpty()) {
        lblStatus->setText(QStringLiteral("Texte non appliqué : ") + m_textProblem);
        return;
    }
    if (!t) {
        lblStatus->setText(QStringLiteral("Aucune zone choisie. Cliquez une zone, ou choisissez-la dans la liste « Zone »."));
        return;
    }
    // Position and size are written with two decimals in the locale given by Regional::locale().
    lblStatus->setText(QStringLiteral("%1 dans la bande %2 — gauche %3 mm, haut %4 mm, %5 × %6 mm")
                           .arg(t->name, m_editor.bandName(m_editor.selection().band))
                           .arg(Regional::locale().toString(t->left, 'f', 2), Regional::locale().toString(t->top, 'f', 2),
                                Regional::locale().toString(t->width, 'f', 2), Regional::locale().toString(t->height, 'f', 2)));
}

void ReportDesigner::addText() {
    // In the band of the box chosen last, or where the sheet was last clicked.
    m_textProblem.clear();
    // The scroll below reads the box's rectangle from the editor's selection as it stands after
    // addText.
    m_editor.addText(canvas->insertionBand(), canvas->insertionPoint());
    refreshObjects();
    templateChanged();
    const QRect box = canvas->pixelRect(m_editor.sheet().objectRect(m_editor.selection().band, m_editor.selection().object));
    // The margins are half the box plus 20 pixels around its centre, so a box that fits is shown
    // whole with a 20-pixel border; a 100 × 40 pixel box gives margins of 70 and 40.
    scrollArea->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 20, box.height() / 2 + 20);
    canvas->setFocus();
}

void ReportDesigner::deleteText() {
    try {
        // When the editor refuses to remove the box, the message is shown and the panel, list and
        // text problem are left untouched.
        m_editor.removeSelected();
    } catch (const AppError& e) {
        Msg::show(e.text());
        return;
    }
    m_textProblem.clear();
    refreshObjects();
    templateChanged();
}

void ReportDesigner::restoreOriginal() {
    // Answering no leaves the template and the panel as they are.
    if (!Msg::confirm(QStringLiteral("Revenir au modèle d'origine ? Les modifications faites à ce modèle depuis le "
                                     "démarrage du programme seront abandonnées.")))
        return;
    m_textProblem.clear();
    m_editor.restoreOriginal();
    refreshObjects();
    templateChanged();
    lblStatus->setText(QStringLiteral("Modèle d'origine rétabli."));
}

void ReportDesigner::undo() {
    m_textProblem.clear();
    // undo returns false when there is nothing to undo; the list and panel are then not refreshed.
    if (!m_editor.undo()) return;
    refreshObjects();
    templateChanged();
}

void ReportDesigner::save() {
    QString path = m_filePath;
    if (path.isEmpty()) {
        // An unnamed template is offered as "rapport.fr3" in the home folder.
        const QString base = m_editor.reportTemplate().name.isEmpty() ? QStringLiteral("rapport") : m_editor.reportTemplate().name;
        path = MessageService::instance().getSaveFileName(QStringLiteral("Enregistrer le modèle"),
                                                          QDir::home().filePath(base + QStringLiteral(".fr3")),
                                                          QStringLiteral("Modèles de rapport (*.fr3)"));
        if (path.isEmpty()) return;
        // ".fr3" is added only when the chosen name has no suffix at all; "modele.txt" is kept as
        // it is.
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".fr3");
    }
    try {
        // On failure the path and the modified mark stay as they were, so the title keeps its "
        // *".
        ReportTemplateFile::save(path, m_editor.reportTemplate());
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
        return;
    }
    m_filePath = path;
    // Marking the template saved is what lets updateTitle drop the " *".
    m_editor.markSaved();
    updateTitle();
    lblStatus->setText(QStringLiteral("Modèle enregistré : ") + QDir::toNativeSeparators(path));
}
