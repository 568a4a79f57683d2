/*
 * Runs a directory-only file dialog through ModalSeam and returns the chosen folder in normalised
 * form.
 */
#include "outside/message_box/ui/FolderPicker.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/utilities/SystemUtil.h"

#include <QDir>
#include <QFileDialog>

QString ChooseFolder(QWidget *parent, const QString &caption, const QString &startFolder)
{
    QFileDialog dialog(parent, caption, startFolder.trimmed());
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The empty selection is tested too, since constFirst() below needs at least one entry; both
    // cases return an empty string.
    if (ModalSeam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return SystemUtil::normalizeFolder(QDir::fromNativeSeparators(dialog.selectedFiles().constFirst().trimmed()));
}
