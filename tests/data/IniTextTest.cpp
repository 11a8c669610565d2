#include "data/AppError.h"
#include "data/DatabaseSettings.h"
#include "data/IniText.h"
#include <gtest/gtest.h>

// The one reader of the program's settings files: date_memory.ini, the printer last used
// and tolve.ini all follow these rules.
namespace {

TEST(IniText, ReadsKeysIgnoringCaseAndBlanks) {
    const QByteArray text = "; note\n[Other]\nLastMois=9\n\n [ datememory ] \n lastmois = 03 \nLastAnnee=\"2025\"\n";
    EXPECT_EQ(IniText::value(text, "DateMemory", "LastMois"), "03");
    EXPECT_EQ(IniText::value(text, "DateMemory", "LastAnnee"), "2025");
    EXPECT_EQ(IniText::value(text, "DateMemory", "Missing"), "");
    EXPECT_EQ(IniText::value(text, "Missing", "LastMois"), "");
    EXPECT_EQ(IniText::value(QByteArray(), "DateMemory", "LastMois"), "");
}

TEST(IniText, WritesAPlainFileFromNothing) {
    QByteArray text = IniText::withValue(QByteArray(), "DateMemory", "LastMois", "3");
    text = IniText::withValue(text, "DateMemory", "LastAnnee", "2025");
    EXPECT_EQ(text, "[DateMemory]\nLastMois=3\nLastAnnee=2025\n");
}

TEST(IniText, ChangesOneKeyAndKeepsEverythingElse) {
    const QByteArray before = "; written by hand\n[DateMemory]\nLastMois=3\nNote=keep me\n\n[Other]\nLastMois=11\n";
    EXPECT_EQ(IniText::withValue(before, "DateMemory", "lastmois", "04"),
              "; written by hand\n[DateMemory]\nlastmois=04\nNote=keep me\n\n[Other]\nLastMois=11\n");
    // A new key goes at the end of its section, before the blank line that closes it.
    EXPECT_EQ(IniText::withValue(before, "DateMemory", "LastAnnee", "2025"),
              "; written by hand\n[DateMemory]\nLastMois=3\nNote=keep me\nLastAnnee=2025\n\n[Other]\nLastMois=11\n");
    EXPECT_EQ(IniText::withValue("[Other]\r\nA=1", "DateMemory", "LastMois", "3"),
              "[Other]\r\nA=1\r\n\r\n[DateMemory]\r\nLastMois=3\r\n");
}

TEST(IniText, KeepsTheBytesAndLineEndingsOfEveryOtherLine) {
    // Written by a Windows editor: Windows-1252 accents, CRLF and LF lines mixed, no final line ending.
    const QByteArray before = "; r\xE9sum\xE9 \xA9\r\n[DateMemory]\r\nLastMois=3\nNote=\xE9t\xE9\r\n\r\n[Autre]\nCl\xE9=1";
    EXPECT_EQ(IniText::withValue(before, "DateMemory", "LastMois", "4"),
              "; r\xE9sum\xE9 \xA9\r\n[DateMemory]\r\nLastMois=4\nNote=\xE9t\xE9\r\n\r\n[Autre]\nCl\xE9=1");
    // A new key ends as the line before it.
    EXPECT_EQ(IniText::withValue(before, "DateMemory", "LastAnnee", "2025"),
              "; r\xE9sum\xE9 \xA9\r\n[DateMemory]\r\nLastMois=3\nNote=\xE9t\xE9\r\nLastAnnee=2025\r\n\r\n[Autre]\nCl\xE9=1");
    // A new section after a last line without an ending: that line gets one, as the file's first line.
    EXPECT_EQ(IniText::withValue("[Autre]\r\nCl\xE9=1", "DateMemory", "LastMois", "5"),
              "[Autre]\r\nCl\xE9=1\r\n\r\n[DateMemory]\r\nLastMois=5\r\n");
    // A UTF-8 byte order mark stays, and the header after it is read.
    EXPECT_EQ(IniText::withValue("\xEF\xBB\xBF[DateMemory]\nLastMois=1\n", "DateMemory", "LastMois", "2"),
              "\xEF\xBB\xBF[DateMemory]\nLastMois=2\n");
}

TEST(IniText, ReadsValuesInUtf8OrWindows1252) {
    EXPECT_EQ(IniText::value("[S]\nA=\xC3\xA9t\xC3\xA9\n", "S", "A"), QString::fromUtf8("été"));
    EXPECT_EQ(IniText::value("[S]\r\nA=\xE9t\xE9\r\n", "S", "A"), QString::fromUtf8("été"));
}

// One rule for what a person may leave in any settings file, read alike by every reader.
TEST(IniText, OneRuleForRepeatsCommentsAndEncodings) {
    const struct {
        const char* what;
        QByteArray text;
        const char* expected;   // the value of [Database] Engine
    } cases[] = {
        {"a key given twice: the first", "[Database]\nEngine=postgresql\nEngine=sqlite\n", "postgresql"},
        {"a section given twice continues the first", "[Database]\nA=1\n[Autre]\nEngine=x\n[DATABASE]\nEngine=sqlite\n", "sqlite"},
        {"the first section's key before the repeated one's", "[Database]\nEngine=a\n[Database]\nEngine=b\n", "a"},
        {"a comment by ';'", "[Database]\n;Engine=a\nEngine=b\n", "b"},
        {"a comment by '#'", "[Database]\n# Engine=a\nEngine=b\n", "b"},
        {"a header with a comment after it", "[Database] ; le moteur\nEngine=b\n", "b"},
        {"a byte order mark", "\xEF\xBB\xBF[Database]\r\nEngine=b\r\n", "b"},
        {"UTF-8", "[Database]\nEngine=\xC3\xA9t\xC3\xA9\n", "\xC3\xA9t\xC3\xA9"},
        {"Windows-1252", "[Database]\nEngine=\xE9t\xE9\n", "\xC3\xA9t\xC3\xA9"},
        {"Windows-1252 past Latin-1", "[Database]\nEngine=c\x9Cur \x80\n", "c\xC5\x93ur \xE2\x82\xAC"},
        {"quotes and blanks around the value", "[Database]\n  engine  =  \" a=b \"  \n", " a=b "},
        {"a line without '=' is no key", "[Database]\nEngine\nEngine=b\n", "b"},
        {"no such section", "[Autre]\nEngine=a\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniText::value(c.text, "Database", "Engine"), QString::fromUtf8(c.expected)) << c.what;
        // A change writes over the very key that is read, and nothing else.
        const QByteArray changed = IniText::withValue(c.text, "Database", "Engine", "z");
        EXPECT_EQ(IniText::value(changed, "Database", "Engine"), "z") << c.what;
        EXPECT_EQ(IniText::withValue(changed, "Database", "Engine", "z"), changed) << c.what;
    }
    // Changing the first of two keys leaves the second as it was.
    EXPECT_EQ(IniText::withValue("[D]\nK=1\n[E]\n[d]\nK=2\n", "D", "K", "3"), "[D]\nK=3\n[E]\n[d]\nK=2\n");
    // A key only in the repeated section is changed there.
    EXPECT_EQ(IniText::withValue("[D]\nA=1\n[d]\nK=2\n", "D", "K", "3"), "[D]\nA=1\n[d]\nK=3\n");
}

// tolve.ini is read by the same rules as the other settings files.
TEST(IniText, TheDatabaseSettingsFollowTheRule) {
    const DatabaseSettings s = DatabaseSettings::parse("\xEF\xBB\xBF[Database]\r\n# moteur\r\nEngine=postgresql\r\nEngine=sqlite\r\n"
                                                       "Connection=\"host=srv dbname=caf\xE9\"\r\n[Database]\r\nConnection=host=autre\r\n",
                                                       "tolve.ini");
    EXPECT_TRUE(s.server);
    EXPECT_EQ(s.connection, QString::fromUtf8("host=srv dbname=café"));
    EXPECT_THROW(DatabaseSettings::parse("[Database]\nEngine=oracle\nEngine=postgresql\n", "tolve.ini"), AppError);
}

} // namespace
