/*
 * Decides whether the main window opens minimised; the tests run in order and the first that
 * applies settles the answer.
 */
#include "mainwindow/StartMinimised.h"

#include "settings/Class_Config.h"

#include <QDir>
#include <QFileInfo>

bool StartMinimised(const Class_Config &c)
{
    if (!c.ExtEnable && !c.ExtCmdEnable)
        return false;
    if (c.ExtCmdInvisibleMain || c.ExtCmdVerySilentMode)
        return true;
    if (!c.ExtReduce)
        return false;
    if (c.ExtCmdEnable && !QFileInfo::exists(QDir(c.ExtCmdPath).filePath(c.ExtCmdInputFileName)))
        return true;
    if (c.ExtEnable) {
        // With ExtEntireFolder the folder path itself is tested, without a file name.
        const QString watched = c.ExtEntireFolder ? c.ExtPath : QDir(c.ExtPath).filePath(c.ExtFileName);
        if (!QFileInfo::exists(watched))
            return true;
    }
    return false;
}
