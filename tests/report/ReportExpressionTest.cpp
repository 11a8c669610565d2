/*
 * Tests the parser and evaluator for report text templates. ReportTextParts::parse splits a text
 * into literal parts and bracketed expressions. Each expression is then bound through two
 * callbacks, one giving field slots and one giving aggregate slots, and finally evaluated against
 * a ReportEvalContext. The Context fake answers fields by a "source.FIELD" key, aggregates by slot
 * index, and always reports page 3. Each fixture test runs under a French locale, so numbers print
 * with a decimal comma, and unreadable texts surface as AppError with a French reason.
 */
#include "data/AppError.h"
#include "data/Regional.h"
#include "report/ReportTextParts.h"
#include <QHash>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fields of one row by "source.FIELD", page 3, aggregates as given.
class Context : public ReportEvalContext {
public:
    // Keyed by "source.FIELD". A key that is absent yields an invalid QVariant, which the cases
    // print as null.
    QHash<QString, QVariant> values;
    // Indexed by the slot that the aggregate callback handed out, so the values must be listed in
    // the order the aggregates are bound.
    std::vector<QVariant> aggregates;
    // A slot's number is its position here. bindField only appends, so callers clear this list
    // between texts.
    QStringList slotNames;

    // Returns the index of the new entry. A field named twice gets two slots, both resolved
    // through the same key in values.
    int bindField(const QString& source, const QString& field) {
        slotNames << source + u'.' + field;
        return int(slotNames.size() - 1);
    }
    QVariant field(int slot) const override { return values.value(slotNames[slot]); }
    QVariant aggregate(int slot) const override { return aggregates[size_t(slot)]; }
    int page() const override { return 3; }
};

// Binds every expression of the text before evaluating. Fields go through c.bindField, and
// aggregates are numbered by one counter shared across all parts, starting at 0 on each call. For
// example, in "[SUM(S.X)] [COUNT()]" SUM gets slot 0 and COUNT gets slot 1.
QString evaluate(const QString& text, Context& c, const QString& displayFormat = {}) {
    ReportTextParts parts = ReportTextParts::parse(text);
    int aggregate = 0;
    for (auto& p : parts.parts())
        if (p.expression)
            p.expression->bind([&](const QString& s, const QString& f) { return c.bindField(s, f); },
                               [&](ReportExpression::Aggregate, const ReportExpression*) { return aggregate++; });
    return parts.evaluate(c, displayFormat);
}

class ReportExpressionTest : public ::testing::Test {
protected:
    // A French locale makes 2.5 print as "2,5". TearDown removes the override so that later tests
    // do not inherit it.
    void SetUp() override { Regional::setLocaleOverride(QLocale(QLocale::French, QLocale::France)); }
    void TearDown() override { Regional::clearLocaleOverride(); }
};

TEST_F(ReportExpressionTest, TextsPrintAsTheRowAndTheArithmeticSay) {
    Context c;
    c.values = {{"S.NOM", "Durand"}, {"S.PRENOM", "Léa"}, {"S.H", 160.0}, {"S.T", 2.5}, {"S.Z", 0.0},
                {"S.N", QVariant()}, {"S.TXT", "12"}, {"S.D", QDateTime(QDate(2026, 4, 12), QTime(8, 0))}};
    // Traced for the FORMAT case: SUM reads 64 and COUNT reads 4, so (1 - 64 / (4 * 160)) * 100 =
    // (1 - 0.1) * 100 = 90, printed as "90,00".
    c.aggregates = {QVariant(64.0), QVariant(qlonglong(4))};   // SUM, then COUNT, in binding order
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Page [Page]", "Page 3"},
        {"[S.\"NOM\"] [S.\"PRENOM\"]", "Durand Léa"},
        {"[S.NOM]", "Durand"},                                // field name without quotes
        {"[S.\"T\"]", "2,5"},                                 // the default number form
        {"[S.\"H\"]", "160"},
        {"[S.\"N\"]", ""},                                    // null prints nothing
        {"[1 + 2 * 3]", "7"},
        {"[(1 + 2) * 3]", "9"},
        {"[-S.T + 1]", "-1,5"},
        {"[10 / 4]", "2,5"},
        {"[S.H / S.Z]", ""},                                  // division by zero: nothing
        {"[S.H * S.N]", ""},                                  // null propagates
        {"[FORMAT('0.00', S.H / S.Z)]", ""},
        {"[S.TXT * 2]", "24"},                                // text that reads as a number
        {"['a' + 'b' + S.NOM]", "abDurand"},
        {"['it''s']", "it's"},
        {"[FORMAT('0.00', (1 - SUM(S.X) / (COUNT() * S.H)) * 100)] %", "90,00 %"},
        {"[FORMAT('0.00', S.T)]", "2,50"},
        {"[FORMAT('yyyy.dd.mm', S.D)]", "2026.12.04"},
        {"[FORMAT('hh:nn', S.D)]", "08:00"},
        {"a ] b", "a ] b"},
    };
    for (const auto& k : cases) {
        // Drops the slots of the previous case, so each text binds from slot 0.
        c.slotNames.clear();
        EXPECT_EQ(evaluate(QString::fromUtf8(k.text), c), QString::fromUtf8(k.expected)) << k.text;
    }
}

// The display format is applied to each bracketed value on its own: 90.0 becomes "90,00", and the
// text "texte" passes through unchanged.
TEST_F(ReportExpressionTest, DisplayFormatAppliesToEachValue) {
    Context c;
    c.values = {{"S.A", 90.0}, {"S.B", 10.0}, {"S.C", "texte"}};
    EXPECT_EQ(evaluate("[S.A] / [S.B] / [S.C]", c, "0.00"), "90,00 / 10,00 / texte");
}

// Each text must be refused by parse itself, before any binding. The reason is matched as a
// substring, so the message may carry more context around it.
TEST_F(ReportExpressionTest, UnreadableTextsAreRefusedWithTheirReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[S.\"NOM\"", "crochet non fermé"},
        {"[]", "expression vide"},
        {"[1 +]", "expression incomplète"},
        {"[(1 + 2]", "« ) » attendu"},
        {"[S.\"NOM]", "crochet non fermé"},   // the quote hides the bracket
        {"[S.]", "nom de champ attendu"},
        {"[FOO(1)]", "fonction inconnue « FOO »"},
        {"[NOM]", "nom inconnu « NOM »"},
        {"[1 2]", "inattendu"},
        {"[FORMAT(0.00, 1)]", "FORMAT attend un motif"},
        {"[@]", "« @ » inattendu"},
    };
    for (const auto& k : cases) {
        try {
            ReportTextParts::parse(QString::fromUtf8(k.text));
            // Reached only if parse returned normally.
            ADD_FAILURE() << "accepted: " << k.text;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(k.reason))) << k.text << " -> " << e.text().toStdString();
        }
    }
}

// Five thousand nested parentheses, or nested SUM calls, must end in AppError rather than a stack
// overflow.
TEST_F(ReportExpressionTest, DeepNestingIsRefusedNotOverflowed) {
    const QString deep = QStringLiteral("[") + QString(5000, u'(') + u'1' + QString(5000, u')') + u']';
    EXPECT_THROW(ReportTextParts::parse(deep), AppError);
    const QString sums = QStringLiteral("[") + QStringLiteral("SUM(").repeated(5000) + u'1' + QString(5000, u')') + u']';
    EXPECT_THROW(ReportTextParts::parse(sums), AppError);
}

TEST_F(ReportExpressionTest, ChainsAsLongAsATextHoldsRunOnASmallStack) {
    // 32,767 terms fill the longest text a template holds; read, bound, evaluated and
    // dropped on a thread of 1 MB of stack, where recursion along the chain would overflow.
    const QString ones = QStringLiteral("1+").repeated(32766) + u'1';
    // In the third case, "-1+1" repeated 16383 times leaves 10 unchanged. In the fourth case, SUM
    // sums 13001 field references, but the result comes from the context's aggregate value of 64,
    // not from the argument.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u'[' + ones + u']', QStringLiteral("32767")},
        {QStringLiteral("[2") + QStringLiteral("*1").repeated(32766) + u']', QStringLiteral("2")},
        {QStringLiteral("[10") + QStringLiteral("-1+1").repeated(16383) + u']', QStringLiteral("10")},
        {QStringLiteral("[SUM(") + QStringLiteral("S.H+").repeated(13000) + QStringLiteral("S.H)]"), QStringLiteral("64")},
    };
    for (const auto& c : cases) {
        // The first text is 2 * 32766 + 1 terms plus two brackets, which is 65535 characters.
        ASSERT_LE(c.text.size(), 65536);
        QString result, error;
        // The work runs on its own thread so that its stack size can be set. result and error are
        // captured by reference and read only after wait() returns. AppError is caught inside the
        // thread, since an exception leaving the thread function would not reach the test.
        QThread* thread = QThread::create([&] {
            try {
                Context context;
                context.values = {{"S.H", 2.0}};
                context.aggregates = {QVariant(64.0)};
                result = evaluate(c.text, context);
            } catch (const AppError& e) {
                error = e.text();
            }
        });
        // Must be set before start() to take effect.
        thread->setStackSize(1024 * 1024);
        thread->start();
        thread->wait();
        delete thread;
        // Only the first 20 characters of the text are printed on failure.
        EXPECT_EQ(error, QString()) << c.text.left(20).toStdString();
        EXPECT_EQ(result, c.expected) << c.text.left(20).toStdString();
    }
}

// Nesting one aggregate inside another is accepted by parse and rejected only when bind reaches
// the inner aggregate.
TEST_F(ReportExpressionTest, AnAggregateInsideAnAggregateIsRefusedWhenBound) {
    ReportTextParts parts = ReportTextParts::parse("[SUM(COUNT())]");
    Context c;
    EXPECT_THROW(parts.parts()[0].expression->bind([&](const QString& s, const QString& f) { return c.bindField(s, f); },
                                                   [](ReportExpression::Aggregate, const ReportExpression*) { return 0; }),
                 AppError);
}

} // namespace
