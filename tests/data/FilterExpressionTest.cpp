/*
 * Tests parsing and evaluation of filter text against the single row kRow. lookup resolves column
 * names to positions ignoring case, and eval parses text with it, then matches the result against
 * that row. The cases cover comparison, LIKE, IS NULL, operator precedence, three-valued logic for
 * nulls, the "Filtre illisible" error raised on bad text, quoting of literals, and the depth
 * limits that stop the parser from exhausting the stack.
 */
#include "data/AppError.h"
#include "data/FilterExpression.h"
#include <gtest/gtest.h>

namespace {

// Columns: 0 NOM, 1 CODE, 2 N (number), 3 VIDE (null)
const QVariantList kRow = {QStringLiteral("O'Neil Élodie"), QStringLiteral("AB"), 12.5, QVariant()};

// It returns -1 for a name it does not know, and parsing "INCONNU = 'A'" must then fail.
int lookup(const QString& n) {
    static const QStringList names = {"NOM", "CODE", "N", "VIDE"};
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool eval(const QString& text) {
    auto e = FilterExpression::parse(text, lookup);
    // The accessor returns a reference into kRow, which lives for the whole program.
    return e.matches([](int c) -> const QVariant& { return kRow[c]; });
}

TEST(FilterExpression, EvaluatesTheGrammar) {
    const struct { const char* text; bool expected; } cases[] = {
        {"CODE = 'ab'", true},                      // text ignores case
        {"CODE <> 'AB'", false},
        {"NOM LIKE '%o''neil%'", true},             // '' is a quote
        {"NOM LIKE '%élodie'", true},
        {"NOM LIKE '%ÉLODIE'", true},               // accented letters ignore case
        {"NOM LIKE 'O_Neil%'", true},
        {"NOM LIKE 'Neil%'", false},
        {"NOT NOM LIKE 'Neil%'", true},
        {"NOM NOT LIKE 'Neil%'", true},
        {"N = 12.5", true},
        {"N > 12", true},
        {"N <= 12", false},
        {"N = '12.5'", true},
        {"VIDE IS NULL", true},
        {"VIDE IS NOT NULL", false},
        {"CODE IS NOT NULL AND N >= 12.5", true},
        {"(CODE = 'X') OR (CODE = 'Y') OR (N = 12.5)", true},
        {"CODE = 'X' OR CODE = 'AB' AND N = 0", false},   // AND binds tighter
        {"(CODE = 'X' OR CODE = 'AB') AND N = 12.5", true},
        {"VIDE = 'x'", false},                      // null compares as unknown
        {"NOT (VIDE = 'x')", false},                // NOT unknown is still unknown
        {"NOT (VIDE = 'x') OR CODE = 'AB'", true},
        {"[CODE] = 'AB'", true},
        {"code = 'AB'", true},
        {"", true},
        {"  ", true},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(FilterExpression, UnreadableTextRaisesAClearError) {
    // In order: a stray quote inside a literal, a missing operand, an unclosed parenthesis, an
    // unknown column, an extra closing parenthesis, an unknown operator, an unterminated literal,
    // and IS followed by a value.
    const char* bad[] = {"NOM LIKE '%l'atelier%'", "CODE = ", "(CODE = 'A'", "INCONNU = 'A'", "CODE = 'A' )",
                         "CODE ~ 'A'", "NOM LIKE 'abc", "VIDE IS 'x'"};
    for (const char* text : bad) {
        try {
            eval(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith("Filtre illisible")) << e.text().toStdString();
        }
    }
}

TEST(FilterExpression, QuoteMakesAnyTextALiteral) {
    for (const QString& s : {QStringLiteral("l'atelier"), QStringLiteral("''"), QStringLiteral("50%[x]")}) {
        // Whatever quote produces, parsing it back must match the original text exactly, quotes, %
        // and brackets included.
        auto e = FilterExpression::parse("NOM = " + FilterExpression::quote(s), lookup);
        const QVariant v = s;
        // The lambda returns the same value v for every column.
        EXPECT_TRUE(e.matches([&](int) -> const QVariant& { return v; })) << s.toStdString();
    }
}

} // namespace

namespace {

TEST(FilterExpression, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Both inputs nest 100000 levels deep and must be refused with an error rather than parsed.
    const QString deepParens = QString("(").repeated(100000) + "CODE = 'AB'" + QString(")").repeated(100000);
    const QString deepNots = QString("NOT ").repeated(100000) + "CODE = 'AB'";
    for (const QString& text : {deepParens, deepNots}) {
        try {
            eval(text);
            ADD_FAILURE() << "accepted " << text.left(20).toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith("Filtre illisible")) << e.text().left(200).toStdString();
            EXPECT_TRUE(e.text().contains("imbriqués")) << e.text().left(200).toStdString();
        }
    }
    // Nesting as deep as a person writes still reads, and so does a long chain of tests.
    EXPECT_TRUE(eval(QString("(").repeated(50) + "CODE = 'AB'" + QString(")").repeated(50)));
    // 25 repeats give 50 NOTs, an even number, so the result stays true.
    EXPECT_TRUE(eval(QString("NOT NOT ").repeated(25) + "CODE = 'AB'"));
    QStringList tests;
    // A chain of 50000 ORs is long but flat, so it must still read; no term matches until 'AB' is
    // appended.
    for (int i = 0; i < 50000; ++i) tests << "CODE = 'X'";
    EXPECT_FALSE(eval(tests.join(" OR ")));
    EXPECT_TRUE(eval(tests.join(" OR ") + " OR CODE = 'AB'"));
    // 50000 true terms joined by AND, followed by one false term, must give false.
    EXPECT_FALSE(eval(QString("N = 12.5 AND ").repeated(50000) + "CODE = 'X'"));
}

TEST(FilterExpression, LongChainsKeepThreeValuedLogic) {
    const struct { const char* text; bool expected; } cases[] = {
        {"VIDE = 'x' OR CODE = 'X' OR N = 1", false},            // unknown OR false OR false: not selected
        {"VIDE = 'x' OR CODE = 'X' OR N = 12.5", true},
        {"NOT (VIDE = 'x' OR CODE = 'X' OR N = 1)", false},      // NOT unknown stays unknown
        {"NOT (CODE = 'X' OR N = 1 OR CODE = 'Y')", true},
        {"CODE = 'AB' AND N = 12.5 AND VIDE IS NULL", true},
        {"NOT (CODE = 'AB' AND VIDE = 'x' AND N = 12.5)", false},
        {"NOT (CODE = 'AB' AND VIDE = 'x' AND N = 1)", true},    // false AND anything is false
    };
    // Each case names its expected value; a null comparison yields unknown, and unknown is not
    // selected.
    for (const auto& c : cases) EXPECT_EQ(eval(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
