/*
 * Loads every SALARIES row into one UTF-8 buffer, where each employee holds offsets and lengths
 * into it, and resolves each cost-centre code to a label from CENTRE_DE_FRAIS. After loading,
 * matricules written in ASCII go into an open-addressing table that compares them ignoring ASCII
 * case. find looks in that table first, then falls back to a sorted list compared by
 * SqlValue::compareUtf8 and remembers each such answer in a map. ranks gives each employee the
 * position of one column's text in that same comparison order, with 0 for null.
 */
#include "monthly/StatementEmployees.h"
#include "data/SqlValue.h"
#include "data/RowReader.h"
#include <algorithm>
#include <numeric>

namespace {

// An empty view is ASCII too. Any byte with the high bit set marks a text the slot table does not
// hold, so it goes through the collation instead.
bool isAscii(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

// Folds only A to Z. Other bytes, including every byte of a multi-byte letter, pass unchanged, so
// those letters are left to the collation.
char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch + 32) : ch; }

// Folding never changes a length, so texts of different sizes can never match: "ab" and "AB" are
// equal, while "ab" and "abc" fail at once.
bool asciiNoCaseEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The database's own text comparison (negative, zero or positive), so sorting and matching here
// agree with the query's order.
int compareUtf8(std::string_view a, std::string_view b) {
    return SqlValue::compareUtf8(a.data(), int(a.size()), b.data(), int(b.size()));
}

} // namespace

// Reads the cost centres first, then the employees. Labels are resolved only after every employee
// is read, and only for employees whose centre code is not null.
StatementEmployees StatementEmployees::load(Connection& c) {
    StatementEmployees r;
    struct CostCentre { std::string code; QVariant label; };
    std::vector<CostCentre> centres;
    {
        RowReader q(c, "SELECT CODE_CF, LIBELLE_CF FROM CENTRE_DE_FRAIS");
        while (q.next()) {
            const char* code = q.utf8(0);
            // A null code is skipped. The length comes from bytes(0), so the copy is not cut at an
            // embedded zero.
            if (code) centres.push_back({std::string(code, size_t(q.bytes(0))), q.textValue(1)});
        }
    }
    // Few distinct codes: each spelling is matched once against the cost centres.
    std::vector<std::pair<std::string, int>> labelOf;
    // Gives the index in m_labels, or -1 when no centre compares equal. A miss is remembered as
    // well, so a code matching nothing is searched only once. Each new spelling that finds a
    // centre appends its own m_labels entry.
    auto label = [&](std::string_view code) {
        for (const auto& [spelling, index] : labelOf)
            if (spelling == code) return index;
        int found = -1;
        for (const CostCentre& ce : centres) {
            if (compareUtf8(ce.code, code) == 0) {
                found = int(r.m_labels.size());
                r.m_labels.push_back(ce.label);
                break;
            }
        }
        labelOf.emplace_back(std::string(code), found);
        return found;
    };

    RowReader q(c, "SELECT MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK FROM SALARIES");
    while (q.next()) {
        Employee e;
        // Query columns 0 to 4 are read in the order of Column, so the SELECT list must keep that
        // order.
        for (int col = 0; col < TextColumns; ++col) {
            const char* p = q.utf8(col);   // null for a null text
            if (!p) continue;
            const int n = q.bytes(col);
            // The offset is the buffer's size before the insert, which is where this text's first
            // byte lands. A null keeps offset -1, and isNull tests for that.
            e.text[col] = {qint32(r.m_text.size()), n};
            r.m_text.insert(r.m_text.end(), p, p + n);
        }
        // Column 5 is BLOCK. Null is kept apart from false so block() can give it back as stored;
        // any non-zero integer counts as blocked.
        e.blockNull = q.isNull(5);
        e.blocked = !e.blockNull && q.integer(5) != 0;
        r.m_employees.push_back(e);
    }
    for (int i = 0; i < r.size(); ++i) {
        Employee& e = r.m_employees[size_t(i)];
        if (e.text[Centre].offset >= 0) e.label = label(r.utf8(i, Centre));
    }
    // Must come after every employee is pushed, because the table's capacity depends on their
    // count.
    r.indexMatricules();
    return r;
}

// FNV-1a over the bytes folded to lower case, so spellings equal but for ASCII case meet
// in one slot; the last step brings the high bits down to the low ones the table uses.
size_t StatementEmployees::matriculeHash(std::string_view s) {
    size_t h = 1469598103934665603ull;
    for (char ch : s) h = (h ^ static_cast<unsigned char>(lower(ch))) * 1099511628211ull;
    return h ^ (h >> 29);
}

// Example: with 100 employees the capacity doubles 16, 32, 64, 128, 256 and stops at 256, the
// first power of two of at least 200.
void StatementEmployees::indexMatricules() {
    // At most half full, so a search meets an empty slot soon; a power of two (slotOf).
    size_t capacity = 16;
    while (capacity < m_employees.size() * 2) capacity *= 2;
    m_slots.assign(capacity, Slot());
    for (int i = 0; i < size(); ++i) {
        const std::string_view m = utf8(i, Matricule);
        // Null and non-ASCII matricules stay out of the table; find sends them to the collation.
        if (isNull(i, Matricule) || !isAscii(m)) continue;
        // Linear probing that wraps at the table's end through nextSlot. It meets an empty slot
        // because at most half the slots are used.
        for (size_t k = slotOf(matriculeHash(m));; k = nextSlot(k)) {
            Slot& slot = m_slots[k];
            if (slot.employee < 0) {
                slot.employee = i;
                // Lengths over 255 are stored as 255, and find compares the same capped value.
                slot.bytes = quint8(std::min<size_t>(m.size(), 255));
                // A matricule of up to 11 bytes is copied into the slot; a longer one is read from
                // m_text when needed.
                if (m.size() <= sizeof(slot.text)) std::copy(m.begin(), m.end(), slot.text);
                break;
            }
            if (asciiNoCaseEqual(utf8(slot.employee, Matricule), m)) break;   // keeps the first
        }
    }
}

std::string_view StatementEmployees::utf8(int e, Column column) const {
    const Text& t = m_employees[size_t(e)].text[column];
    // Null gives an empty view, the same as an empty text; only isNull tells them apart.
    return t.offset < 0 ? std::string_view() : std::string_view(m_text.data() + t.offset, size_t(t.bytes));
}

QVariant StatementEmployees::value(int e, Column column) const {
    // Null is checked first, so an empty text becomes an empty QString while a null becomes a null
    // QVariant.
    if (isNull(e, column)) return QVariant();
    const std::string_view s = utf8(e, column);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QVariant StatementEmployees::block(int e) const {
    const Employee& em = m_employees[size_t(e)];
    return em.blockNull ? QVariant() : QVariant(em.blocked);
}

QVariant StatementEmployees::centreLabel(int e) const {
    const int l = m_employees[size_t(e)].label;
    return l < 0 ? QVariant() : m_labels[size_t(l)];
}

// The hash must be matriculeHash of the same text; callers compute it earlier so they can prefetch
// the slot.
int StatementEmployees::find(std::string_view m, bool isNull, size_t hash) {
    if (isNull) return -1;
    if (isAscii(m)) {
        // Stops at the first empty slot, because an insert of the same ASCII-case spelling would
        // have used that slot or one before it.
        for (size_t k = slotOf(hash); m_slots[k].employee >= 0; k = nextSlot(k)) {
            const Slot& slot = m_slots[k];
            // The length turns most other matricules away before any text is compared; a
            // short one is compared in the slot itself, without a second memory access.
            if (slot.bytes != std::min<size_t>(m.size(), 255)) continue;
            // When the lengths are equal and short, the slot's copy holds the whole matricule.
            const std::string_view text = m.size() <= sizeof(slot.text) ? std::string_view(slot.text, m.size())
                                                                        : utf8(slot.employee, Matricule);
            if (asciiNoCaseEqual(text, m)) return slot.employee;
        }
    }
    // Texts the collation holds equal without the same ASCII spelling, and
    // matricules missing from SALARIES (rare): searched once each.
    const auto known = m_byCollation.find(std::string(m));
    if (known != m_byCollation.end()) return known->second;
    const int found = findByCollation(m);
    // Misses (-1) are stored too, so an unknown matricule costs one map look-up after its first
    // search.
    m_byCollation.emplace(std::string(m), found);
    return found;
}

// Sorts the non-null employee indices by matricule once, on first use, then binary-searches. With
// equal matricules it returns the first one in sorted order.
int StatementEmployees::findByCollation(std::string_view matricule) {
    if (m_sortedMatricules.empty()) {
        for (int i = 0; i < size(); ++i)
            if (!isNull(i, Matricule)) m_sortedMatricules.push_back(i);
        std::sort(m_sortedMatricules.begin(), m_sortedMatricules.end(),
                  [this](int a, int b) { return compareUtf8(utf8(a, Matricule), utf8(b, Matricule)) < 0; });
    }
    const auto it = std::lower_bound(m_sortedMatricules.begin(), m_sortedMatricules.end(), matricule,
                                     [this](int a, std::string_view m) { return compareUtf8(utf8(a, Matricule), m) < 0; });
    // lower_bound gives the first entry not less than the text; it is a match only if it also
    // compares equal.
    if (it != m_sortedMatricules.end() && compareUtf8(utf8(*it, Matricule), matricule) == 0) return *it;
    return -1;
}

// Example: centres "B", "A", "B", null give spellings B→0 and A→1. Sorted they read A, B, so A
// takes rank 1 and B rank 2, and the result is 2, 1, 2, 0.
std::vector<int> StatementEmployees::ranks(Column column) const {
    // Distinct spellings first (few centres, far fewer surnames than employees),
    // sorted once; each employee then takes the position of their spelling.
    std::unordered_map<std::string_view, int> distinctOf;
    std::vector<std::string_view> distinct;
    std::vector<int> spelling(m_employees.size(), -1);
    for (int i = 0; i < size(); ++i) {
        if (isNull(i, column)) continue;
        // The keys are views into m_text, which this const method never changes.
        const auto [it, added] = distinctOf.emplace(utf8(i, column), int(distinct.size()));
        if (added) distinct.push_back(it->first);
        spelling[size_t(i)] = it->second;
    }
    std::vector<int> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compareUtf8(distinct[size_t(a)], distinct[size_t(b)]) < 0; });
    std::vector<int> rankOf(distinct.size());
    int rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        // Rank moves only on a real difference, so distinct byte spellings that compareUtf8 holds
        // equal share one position.
        if (k > 0 && compareUtf8(distinct[size_t(order[k - 1])], distinct[size_t(order[k])]) != 0) ++rank;
        rankOf[size_t(order[k])] = rank + 1;   // 0 is kept for null
    }
    std::vector<int> result(m_employees.size(), 0);
    for (size_t i = 0; i < result.size(); ++i)
        if (spelling[i] >= 0) result[i] = rankOf[size_t(spelling[i])];
    return result;
}

std::vector<int> StatementEmployees::centreRanks() const { return ranks(Centre); }
std::vector<int> StatementEmployees::surnameRanks() const { return ranks(Nom); }
