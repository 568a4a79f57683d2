#include "outside/message_box/ui/FolderPicker.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every browse button goes through this picker: it asks for folders only, starts where the
// field points, and hands back the choice as the fields keep folders.
TEST(FolderPickerTest, AnswersTheChosenFolderWithASeparatorOrNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("usb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString caption;
    QString start;
    bool foldersOnly = false;
    int answer = QDialog::Accepted;
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto *picker = qobject_cast<QFileDialog *>(&dialog);
        if (!picker)
            return int(QDialog::Rejected);
        caption = picker->windowTitle();
        start = picker->directory().absolutePath();
        foldersOnly = picker->fileMode() == QFileDialog::Directory && picker->testOption(QFileDialog::ShowDirsOnly);
        picker->selectFile(folder);
        return answer;
    });
    EXPECT_EQ(ChooseFolder(nullptr, QStringLiteral("Folder"), QStringLiteral(" %1 ").arg(dir.path())), folder + QLatin1Char('/'));
    EXPECT_EQ(caption, QStringLiteral("Folder"));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    EXPECT_TRUE(foldersOnly);

    answer = QDialog::Rejected;
    EXPECT_EQ(ChooseFolder(nullptr, QStringLiteral("Folder"), dir.path()), QString());
    ModalSeam::setHandler({});
}
