/*
 * Switches the default locale and Qt's own translator together when the program's language
 * changes. One shared state remembers the language name last applied and owns the installed
 * translator, and use() replaces both.
 */
#include "outside/messages/ProgramLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

struct Loaded
{
    QString language;
    std::unique_ptr<QTranslator> qt;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

} // namespace

namespace ProgramLanguage {

QLocale localeOf(const QString &language)
{
    const QString name = language.trimmed();
    // Compares the trimmed name with Qt's English language names, ignoring case, so " italian"
    // finds Italian. The search starts after C, which therefore cannot be chosen by name.
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto candidate = static_cast<QLocale::Language>(l);
        if (QLocale::languageToString(candidate).compare(name, Qt::CaseInsensitive) == 0)
            return QLocale(candidate);
    }
    return QLocale::system();
}

void use(const QString &language)
{
    Loaded &state = loaded();
    // An unchanged name returns early only if a translator is loaded or the name is empty; after a
    // failed load, the same name tries again.
    if (state.language == language && (state.qt || language.isEmpty()))
        return;
    state.language = language;
    QLocale locale = localeOf(language);
    // English is the language of the program's own texts: the machine's formats stay.
    if (locale.language() == QLocale::English)
        locale = QLocale::system();
    QLocale::setDefault(locale);
    if (state.qt) {
        QCoreApplication::removeTranslator(state.qt.get());
        state.qt.reset();
    }
    // Qt's built-in texts are already English, so these locales need no translator.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Installing does not transfer ownership, so the shared state must keep the translator
        // alive while it is in use.
        QCoreApplication::installTranslator(translator.get());
        state.qt = std::move(translator);
    }
}

QString current()
{
    return loaded().language;
}

} // namespace ProgramLanguage
