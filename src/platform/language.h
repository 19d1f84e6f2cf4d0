#pragma once
// The language of the interface: Japanese, the language the windows were designed in and
// the one every text is written in, or English from the program's catalogue. The choice
// follows the locale as gettext reads it; the toolkit's own texts (message-box buttons,
// context menus) follow the same choice.

#include <QByteArray>
#include <QString>

#include <optional>

namespace language {

enum class Language { Japanese, English };

// What the environment asks for, as gettext looks: LANGUAGE (its first entry), then
// LC_ALL, LC_MESSAGES and LANG; the first that is set decides. "ja" and any "ja_…" or
// "ja.…" is Japanese, anything else (C, POSIX, nothing set) English.
Language fromLocale(const QByteArray &languageList, const QByteArray &lcAll,
                    const QByteArray &lcMessages, const QByteArray &lang);
// The same from this process's environment.
Language fromEnvironment();
// The value of --lang: "ja" or "en"; anything else is no language.
std::optional<Language> fromOption(const QString &value);

// Loads the program's catalogue and the toolkit's for `chosen` into the running
// application, replacing any loaded before, and makes it the current language. A
// catalogue of the toolkit's that is not installed leaves its texts in English; the
// program's own is built in.
void use(Language chosen);
// The language of the interface now: Japanese until use() chose another.
Language current();

// The context every interface text is filed under in the catalogues.
inline constexpr char TextContext[] = "Inkveil";
// `source`, one of the interface's texts, in the current language.
QString text(const char *source);
// The same for a source that reads alike in two places but not in English (one key or
// several), told apart by `disambiguation`.
QString text(const char *source, const char *disambiguation);

}  // namespace language
