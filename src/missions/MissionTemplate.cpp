#include "missions/MissionTemplate.h"
#include "data/AppPaths.h"
#include "data/AppError.h"
#include "report/ReportTemplateFile.h"
#include <QFileInfo>

namespace MissionTemplate {

namespace {

using HAlign = ReportText::HAlign;
using VAlign = ReportText::VAlign;

// Sizes are given in pixels at 96 dpi.
double points(int pixels) { return pixels * 72.0 / 96.0; }

// A value followed by its label. The value is a bidirectional isolate (FSI ... PDI):
// an Arabic value and the Arabic label then stay two runs, the label at the right end
// and the value to its left, and a number or Latin text inside keeps its own order.
QString value(const char16_t* expression, const char16_t* label) {
    return QChar(0x2068) + QString::fromUtf16(expression) + QChar(0x2069) + QString::fromUtf16(label);
}

ReportText box(const char16_t* name, double left, double top, double width, double height, int pixels, HAlign h, VAlign v,
               const QString& text, const char16_t* displayFormat = u"") {
    ReportText t = ReportText::at(QString::fromUtf16(name), left, top, width, height, text);
    t.font.family = QStringLiteral("Arial");
    t.font.pointSize = points(pixels);
    t.font.bold = true;
    t.hAlign = h;
    t.vAlign = v;
    t.displayFormat = QString::fromUtf16(displayFormat);
    // A longer text wraps inside its box; what does not fit its height is not printed.
    t.wordWrap = true;
    return t;
}

} // namespace

ReportTemplate build() {
    ReportBand page;
    page.kind = ReportBand::Kind::ReportTitle;
    page.name = QStringLiteral("ReportTitle1");
    // The whole area inside the margins: the boxes are placed from its top-left corner.
    page.height = 277;
    // The two letterhead lines (initials of the issuing body and of its parent) and the
    // town the order is drawn up in belong to the company: placeholders here.
    page.objects = {
        box(u"MemoEtat", -1.9, 10.1, 190.4, 5.0, 19, HAlign::Center, VAlign::Top, QString::fromUtf16(u"الجمهوريــــــة الجزائريــــــة الديمقراطيــــــة الشعبيــــــة")),
        box(u"MemoSigle", -1.9, 20.4, 174.3, 11.6, 29, HAlign::Right, VAlign::Top, QString::fromUtf16(u"م.ش.ت")),
        box(u"MemoSigleTutelle", -1.9, 32.8, 174.3, 11.6, 29, HAlign::Right, VAlign::Top, QString::fromUtf16(u"ش.م.ق")),
        box(u"MemoTitre", 2.1, 44.4, 190.4, 19.0, 48, HAlign::Center, VAlign::Top, QString::fromUtf16(u"تكليــــف بمهمــــــة")),
        box(u"MemoReference", 51.0, 75.4, 129.9, 7.5, 19, HAlign::Right, VAlign::Top, value(u"[frxDBDatasetMISSION.\"N_MISSION\"]", u"  :المرجــــــع")),
        box(u"MemoNom", 3.0, 99.6, 177.9, 7.5, 19, HAlign::Right, VAlign::Center, value(u" [frxDBDatasetMISSION.\"PRENOM_A\"]  [frxDBDatasetMISSION.\"NOM_A\"]", u"  :الاســــــم واللقــــــب")),
        box(u"MemoFonction", 6.2, 111.7, 174.7, 7.5, 19, HAlign::Right, VAlign::Center, value(u"[frxDBDatasetMISSION.\"LIBELLE_FO_A\"]", u" :المهنــــــة")),
        box(u"MemoService", 6.4, 123.5, 174.5, 7.5, 19, HAlign::Right, VAlign::Center, value(u"[frxDBDatasetMISSION.\"LIBELLE_CF_A\"]", u" : المصلحــــــة")),
        box(u"MemoDestination", 6.2, 136.3, 174.5, 7.5, 19, HAlign::Right, VAlign::Center, value(u"[frxDBDatasetMISSION.\"LIEU_MISSION\"]", u" : يسافــــــر إلــــــى")),
        box(u"MemoObjet", 6.3, 147.6, 174.5, 15.2, 19, HAlign::Right, VAlign::Bottom, value(u"[frxDBDatasetMISSION.\"OBJET_MISSION\"]", u": الغايــــــة مــــــن المهمــــــة")),
        box(u"MemoDateDepart", 82.6, 169.7, 98.3, 7.5, 19, HAlign::Right, VAlign::Top, value(u"[frxDBDatasetMISSION.\"DATE_DB\"]", u" :تاريــــــخ الخــــــروج"), u"yyyy.dd.mm"),
        box(u"MemoHeureDepart", 15.7, 169.7, 58.9, 7.5, 19, HAlign::Right, VAlign::Center, value(u"[frxDBDatasetMISSION.\"HEURE_DB\"]", u" :الســــــاعــــــة "), u"hh:mm"),
        box(u"MemoDateRetour", 81.0, 181.9, 99.9, 7.5, 19, HAlign::Right, VAlign::Top, value(u"[frxDBDatasetMISSION.\"DATE_FN\"]", u"  :تاريــــــخ الدخــــــول"), u"yyyy.dd.mm"),
        box(u"MemoHeureRetour", 15.2, 181.4, 59.6, 7.5, 19, HAlign::Right, VAlign::Center, value(u"[frxDBDatasetMISSION.\"HEURE_FN\"]", u" : الســــــاعــــــة"), u"hh:mm"),
        box(u"MemoMoyens", 19.9, 193.3, 161.0, 7.5, 19, HAlign::Right, VAlign::Center, value(u"[frxDBDatasetMISSION.\"MOYENS_DISPOSTION\"]", u" : وسيلــــــة النقــــــل")),
        box(u"MemoFait", 0.0, 216.3, 96.8, 7.5, 19, HAlign::Center, VAlign::Center, value(u"[frxDBDatasetMISSION.\"DATE_CREATION\"]", u" :حــــــرر بالمدينــــــة فــــــي"), u"yyyy.dd.mm"),
    };
    ReportPage a4;
    a4.width = 210;
    a4.height = 297;
    a4.leftMargin = a4.topMargin = a4.rightMargin = a4.bottomMargin = 10;
    a4.bands = {page};
    ReportTemplate t;
    t.name = QStringLiteral("frxReportMISSION");
    t.pages = {a4};
    return t;
}

QString installedPath() { return AppPaths::settingsFile(QStringLiteral("modeles/frxReportMISSION.json")); }
QString originalPath() { return AppPaths::originalFile(QStringLiteral("modeles/frxReportMISSION.json")); }

Loaded load() {
    for (const QString& path : {installedPath(), originalPath()}) {
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) continue;
        try {
            return {ReportTemplateFile::load(path), QString()};
        } catch (const AppError& e) {
            // A damaged file never stops the printing: the program's own template serves.
            return {build(), QStringLiteral("Modèle des ordres de mission non utilisé, le modèle intégré le remplace : %1").arg(e.text())};
        }
    }
    return {build(), QString()};
}

ReportTemplate installedOrBuiltIn() { return load().reportTemplate; }

TemplateGuard guard() { return TemplateGuard({}, installedOrBuiltIn); }

} // namespace MissionTemplate
