/*
 * Decides between Japanese and English from locale strings or an option value, and swaps the
 * application's translators to match. The current language and the translators are file-wide state
 * that use() replaces together. Lookups through text() happen at call time, so a string fetched
 * before a switch keeps its old language. use() needs the application object to exist, since
 * translators are installed into it.
 */
#include "platform/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace language {

namespace {

Language s_current = Language::Japanese;
// The translators installed now; replaced as a whole when the language changes.
std::unique_ptr<QTranslator> s_program;
std::unique_ptr<QTranslator> s_toolkit;

bool isJapanese(const QByteArray &locale)
{
    // The separator is part of the test, so "ja_JP.UTF-8" matches while a longer code such as
    // "jam" does not.
    return locale == "ja" || locale.startsWith("ja_") || locale.startsWith("ja.")
        || locale.startsWith("ja@");
}

}  // namespace

Language fromLocale(const QByteArray &languageList, const QByteArray &lcAll,
                    const QByteArray &lcMessages, const QByteArray &lang)
{
    // Splitting an empty value still yields one empty entry, so constFirst() is valid. "en:ja"
    // gives "en", which decides for English even when LANG is "ja_JP.UTF-8".
    const QByteArray first = languageList.split(':').constFirst();
    for (const QByteArray &value : {first, lcAll, lcMessages, lang})
        if (!value.isEmpty())
            return isJapanese(value) ? Language::Japanese : Language::English;
    return Language::English;
}

Language fromEnvironment()
{
    return fromLocale(qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"),
                      qgetenv("LANG"));
}

std::optional<Language> fromOption(const QString &value)
{
    if (value == QLatin1String("ja"))
        return Language::Japanese;
    if (value == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

void use(Language chosen)
{
    // Both are cleared whichever language is chosen; otherwise a switch from English to Japanese
    // would leave the English catalogue answering.
    for (std::unique_ptr<QTranslator> *translator : {&s_program, &s_toolkit}) {
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
    s_current = chosen;
    // The texts are Japanese as they stand, so Japanese needs only the toolkit's
    // catalogue, and English only the program's (the toolkit speaks English already).
    if (chosen == Language::English) {
        s_program = std::make_unique<QTranslator>();
        // If loading fails nothing is installed, and text() returns its Japanese source.
        if (s_program->load(QStringLiteral(":/i18n/inkveil_en.qm")))
            QCoreApplication::installTranslator(s_program.get());
    } else {
        s_toolkit = std::make_unique<QTranslator>();
        if (s_toolkit->load(QStringLiteral("qtbase_ja"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(s_toolkit.get());
    }
}

Language current()
{
    return s_current;
}

QString text(const char *source)
{
    if (!source)
        return QString();
    return QCoreApplication::translate(TextContext, source);
}

QString text(const char *source, const char *disambiguation)
{
    return QCoreApplication::translate(TextContext, source, disambiguation);
}

}  // namespace language
