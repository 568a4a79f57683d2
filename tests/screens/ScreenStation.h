#pragma once

#include "station/Application.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A started station for looking at windows: settings in the chosen language and screen
// mode, the shipped dictionaries (main, driver, login), a small demo database, the login
// component and a connected simulated Tessaro machine.
class ScreenStation
{
public:
    ScreenStation(const QString &language, bool touchScreen);
    ~ScreenStation();
    ScreenStation(const ScreenStation &) = delete;
    ScreenStation &operator=(const ScreenStation &) = delete;

    // The dictionaries the station's windows read (main, driver, login).
    static QStringList dictionaryFiles();
    // Where screenshots go: <build>/screens.
    static QString screensFolder();
    // Lets the posted events (layouts, language changes) run.
    static void settle();

    bool ready() const { return m_ready; }
    QString error() const { return m_error; }
    QString language() const { return m_language; }
    bool touchScreen() const { return m_touch; }

    Application app;

    // An argument object a window keeps a reference to; it lives as long as the station.
    template <typename T>
    T &keep()
    {
        auto object = std::make_shared<T>();
        m_kept.push_back(object);
        return *object;
    }

private:
    bool fail(const QString &error);

    QTemporaryDir m_tmp;
    QString m_language;
    bool m_touch = false;
    bool m_ready = false;
    QString m_error;
    // Declared after app, so released before the components the objects may refer to.
    std::vector<std::shared_ptr<void>> m_kept;
};
