#include "monthly/StatementEmployees.h"
#include "data/SqlValue.h"
#include "monthly/SqliteRows.h"
#include <algorithm>

const QString& StatementEmployees::text(const QVariant& v) {
    static const QString empty;
    return v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : empty;
}

std::string StatementEmployees::foldedKey(const char* s, int bytes) {
    std::string key(s, size_t(bytes));
    bool ascii = true;
    for (char& ch : key) {
        if (static_cast<unsigned char>(ch) >= 0x80) { ascii = false; break; }
        if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
    }
    if (ascii) return key;
    return QString::fromUtf8(s, bytes).toCaseFolded().toStdString();
}

StatementEmployees StatementEmployees::load(Connection& c) {
    struct Centre { QString code; QVariant label; };
    std::vector<Centre> centres;
    {
        SqliteRows q(c, "SELECT CODE_CF, LIBELLE_CF FROM CENTRE_DE_FRAIS");
        while (q.next()) centres.push_back({q.text(0), q.textValue(1)});
    }
    // Few distinct codes: each spelling is matched once against the cost centres.
    QHash<QString, QVariant> labelOf;
    auto label = [&](const QString& code) {
        const auto it = labelOf.constFind(code);
        if (it != labelOf.cend()) return *it;
        QVariant found;
        for (const Centre& ce : centres)
            if (SqlValue::compareText(ce.code, code) == 0) { found = ce.label; break; }
        labelOf.insert(code, found);
        return found;
    };

    StatementEmployees result;
    SqliteRows q(c, "SELECT MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK FROM SALARIES");
    while (q.next()) {
        StatementEmployee e;
        e.matricule = q.textValue(0);
        e.nom = q.textValue(1);
        e.prenom = q.textValue(2);
        e.regime = q.textValue(3);
        e.centre = q.textValue(4);
        if (!e.centre.isNull()) e.libelleCf = label(text(e.centre));
        e.blocked = !q.isNull(5) && q.integer(5) != 0;
        e.block = q.isNull(5) ? QVariant() : QVariant(e.blocked);
        if (!q.isNull(0)) result.m_byKey.emplace(foldedKey(q.utf8(0), q.bytes(0)), int(result.m_employees.size()));
        result.m_employees.push_back(std::move(e));
    }
    return result;
}

int StatementEmployees::findUtf8(const char* matricule, int bytes) {
    if (!matricule) return -1;
    std::string key = foldedKey(matricule, bytes);
    const auto it = m_byKey.find(key);
    if (it != m_byKey.end()) return it->second;
    // Texts the collation holds equal without the same case folding (rare), and
    // matricules missing from SALARIES, remembered so each is searched once.
    const int found = findByCollation(QString::fromUtf8(matricule, bytes));
    m_byKey.emplace(std::move(key), found);
    return found;
}

int StatementEmployees::findByCollation(const QString& matricule) {
    auto less = [this](int a, int b) {
        return SqlValue::compareText(text(m_employees[size_t(a)].matricule), text(m_employees[size_t(b)].matricule)) < 0;
    };
    if (m_byMatricule.empty()) {
        for (size_t i = 0; i < m_employees.size(); ++i)
            if (!m_employees[i].matricule.isNull()) m_byMatricule.push_back(int(i));
        std::sort(m_byMatricule.begin(), m_byMatricule.end(), less);
    }
    const auto it = std::lower_bound(m_byMatricule.begin(), m_byMatricule.end(), matricule, [this](int a, const QString& m) {
        return SqlValue::compareText(text(m_employees[size_t(a)].matricule), m) < 0;
    });
    if (it != m_byMatricule.end() && SqlValue::compareText(text(m_employees[size_t(*it)].matricule), matricule) == 0)
        return *it;
    return -1;
}
