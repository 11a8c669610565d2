#pragma once
#include "report/PreparedPage.h"
#include <QString>
#include <QStringList>
#include <vector>

// Reading laid-out pages in tests: what a page prints, found by box name or by text.
namespace PageReading {

inline QString objectOf(const PreparedPage& page, quint16 object) { return page.styles->objectNames[object]; }

// The texts printed by the box of that name, top to bottom.
inline std::vector<PreparedPage::Text> textsOf(const PreparedPage& page, const QString& name) {
    std::vector<PreparedPage::Text> out;
    for (const PreparedPage::Text& t : page.texts)
        if (objectOf(page, t.object) == name) out.push_back(t);
    return out;
}

inline QStringList stringsOf(const PreparedPage& page, const QString& name) {
    QStringList out;
    for (const PreparedPage::Text& t : textsOf(page, name)) out << t.text;
    return out;
}

inline bool prints(const PreparedPage& page, const QString& text) {
    for (const PreparedPage::Text& t : page.texts)
        if (t.text == text) return true;
    return false;
}

inline const PreparedPage::Text* findText(const PreparedPage& page, const QString& text) {
    for (const PreparedPage::Text& t : page.texts)
        if (t.text == text) return &t;
    return nullptr;
}

inline std::vector<PreparedPage::Fill> fillsOf(const PreparedPage& page, const QString& name) {
    std::vector<PreparedPage::Fill> out;
    for (const PreparedPage::Fill& f : page.fills)
        if (objectOf(page, f.object) == name) out.push_back(f);
    return out;
}

} // namespace PageReading
