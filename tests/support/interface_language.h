#pragma once
// A part of a test in one interface language. The tests otherwise run in Japanese, the
// language the texts are written in, so the guard goes back to it when it ends.

#include "platform/language.h"

class InterfaceLanguage {
public:
    explicit InterfaceLanguage(language::Language chosen) { language::use(chosen); }
    ~InterfaceLanguage() { language::use(language::Language::Japanese); }
    InterfaceLanguage(const InterfaceLanguage &) = delete;
    InterfaceLanguage &operator=(const InterfaceLanguage &) = delete;
};
