// The interface's language: what the locale asks for, the --lang values, and the
// catalogues each language loads.

#include "platform/language.h"
#include "../support/sim_app.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using language::Language;

// The values are tried in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and the first that is not
// empty decides alone. In these rows a deciding value that does not name Japanese gives English.
TEST(LanguageTest, LocaleDecidesInGettextOrder)
{
    struct Row {
        const char *name;
        const char *languageList, *lcAll, *lcMessages, *lang;
        Language expected;
    };
    // The code "ja" has to end at the string's end or at "_", "." or "@"; comparing two letters
    // alone would take "jam_JM" for Japanese. With "de:ja" over a Japanese LANG the answer is
    // English: neither the second entry nor LANG is consulted once "de" is found.
    const Row rows[] = {
        {"nothing set", "", "", "", "", Language::English},
        {"LANG Japanese", "", "", "", "ja_JP.UTF-8", Language::Japanese},
        {"LANG English", "", "", "", "en_US.UTF-8", Language::English},
        {"LANG C", "", "", "", "C", Language::English},
        {"LANG POSIX", "", "", "", "POSIX", Language::English},
        {"bare ja", "", "", "", "ja", Language::Japanese},
        {"ja with a codeset only", "", "", "", "ja.eucJP", Language::Japanese},
        {"ja with a modifier", "", "", "", "ja@cjknarrow", Language::Japanese},
        {"a language that starts with ja but is not", "", "", "", "jam_JM", Language::English},
        {"LC_MESSAGES before LANG", "", "", "en_GB.UTF-8", "ja_JP.UTF-8", Language::English},
        {"LC_MESSAGES Japanese under an English LANG", "", "", "ja_JP.UTF-8", "en_US.UTF-8",
         Language::Japanese},
        {"LC_ALL before LC_MESSAGES", "", "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8",
         Language::Japanese},
        {"LANGUAGE before all", "en", "ja_JP.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"LANGUAGE's first entry decides", "ja:en", "", "", "en_US.UTF-8", Language::Japanese},
        {"LANGUAGE's later entries do not", "de:ja", "", "", "ja_JP.UTF-8", Language::English},
        {"an empty LANGUAGE is not set", "", "", "", "ja_JP.UTF-8", Language::Japanese},
    };
    for (const Row &row : rows)
        EXPECT_EQ(language::fromLocale(row.languageList, row.lcAll, row.lcMessages, row.lang),
                  row.expected)
            << row.name;
}

TEST(LanguageTest, OptionTakesJaOrEn)
{
    struct Row {
        const char *name;
        const char *value;
        // An empty optional keeps a rejected value apart from a chosen English.
        std::optional<Language> expected;
    };
    const Row rows[] = {
        {"ja", "ja", Language::Japanese},
        {"en", "en", Language::English},
        {"a locale name is no value", "ja_JP", std::nullopt},
        {"upper case is no value", "EN", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(language::fromOption(QString::fromUtf8(row.value)), row.expected) << row.name;
}

// English translates the program's texts and leaves the toolkit's as they are; Japanese
// keeps the program's texts and gives the toolkit's buttons Japanese names.
TEST(LanguageTest, EachLanguageLoadsItsCatalogues)
{
    // Qt looks translations up through the application object, so it must exist first.
    SimApp::ensureApplication();
    // The Japanese text is itself the lookup key.
    const char *menuItem = "Inkveil を終了する";
    struct Row {
        const char *name;
        Language chosen;
        QString program;
        bool toolkitTranslated;
    };
    const Row rows[] = {
        {"English", Language::English, QStringLiteral("Quit Inkveil"), false},
        {"Japanese", Language::Japanese, QString::fromUtf8(menuItem), true},
    };
    // Japanese comes second on purpose of coverage: if the switch left the English catalogue in
    // force, the menu item would still read "Quit Inkveil".
    for (const Row &row : rows) {
        language::use(row.chosen);
        EXPECT_EQ(language::current(), row.chosen) << row.name;
        EXPECT_EQ(language::text(menuItem), row.program) << row.name;
        // translate() hands back its source text when no catalogue has an entry, so an unchanged
        // "&Yes" means untranslated. Testing for a difference avoids depending on the catalogue's
        // exact wording.
        const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        EXPECT_EQ(yes != QLatin1String("&Yes"), row.toolkitTranslated) << row.name << ": " << yes.toStdString();
    }
    // The chosen language outlasts this test, so it ends on Japanese whatever the order of the
    // rows.
    language::use(Language::Japanese);
}

}  // namespace
