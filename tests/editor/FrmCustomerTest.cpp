#include "editor/Class_CustomerArgs.h"
#include "editor/ui/Frm_Customer.h"
#include "settings/Class_Config.h"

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

} // namespace
