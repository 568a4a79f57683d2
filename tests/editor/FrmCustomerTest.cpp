#include "editor/Class_CustomerArgs.h"
#include "editor/ui/Frm_Customer.h"
#include "settings/Class_Config.h"
#include "support/ScriptedMessageBox.h"

#include <QCheckBox>
#include <QDir>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Enter in the name field goes to OK (the operator sees where it lands); the next Enter
// confirms, as on every dialog of the program.
TEST(FrmCustomer, SecondEnterAfterTheNameConfirms)
{
    QTemporaryDir dir;
    Class_Config config;
    config.MaxManagedCustomers = 10;
    Class_CustomerArgs args;
    Frm_Customer window(args, config, dir.path() + QStringLiteral("/Report/"));
    window.show();
    window.Txt_Customer->setText(QStringLiteral("Bianchi Paints"));

    QTest::keyClick(window.Txt_Customer, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible()) << "the first Enter only moves to OK";
    EXPECT_EQ(window.focusWidget(), window.Cmd_Ok);
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);

    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_TRUE(args.Result);
    EXPECT_EQ(config.CurrentCustomer, QStringLiteral("Bianchi Paints"));
}

// The list cannot be saved (a folder where its file goes): OK says so and the dialog stays
// open; Undo then leaves the customer and the keep flag as they were before the dialog.
TEST(FrmCustomer, UndoAfterAFailedSaveKeepsTheCustomerBefore)
{
    QTemporaryDir dir;
    const QString reportFolder = dir.path() + QStringLiteral("/Report/");
    ASSERT_TRUE(QDir().mkpath(CustomerList::filePath(reportFolder)));
    Class_Config config;
    config.MaxManagedCustomers = 10;
    config.CurrentCustomer = QStringLiteral("Rossi");
    config.KeepCustomerChecked = false;
    ScriptedMessageBox box;
    Class_CustomerArgs args;
    Frm_Customer window(args, config, reportFolder);
    window.show();
    window.Txt_Customer->setText(QStringLiteral("Bianchi Paints"));
    window.Check_Keep->setChecked(true);

    QTest::mouseClick(window.Cmd_Ok, Qt::LeftButton);
    EXPECT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(window.Cmd_Undo, Qt::LeftButton);
    EXPECT_EQ(window.result(), int(QDialog::Rejected));
    EXPECT_FALSE(args.Result);
    EXPECT_EQ(config.CurrentCustomer, QStringLiteral("Rossi"));
    EXPECT_FALSE(config.KeepCustomerChecked);
}

} // namespace
