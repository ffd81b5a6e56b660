#include <cstdlib>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/mainframe/CAboutDlg.h"

TEST(AboutDlg, LongLinesWrapAtTheBoxEdge)
{
    CAboutDlg dialog(nullptr, {});
    dialog.resize(420, 360);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPlainTextEdit* history = dialog.GetHistory();
    history->setPlainText(QString(400, QLatin1Char('x')) + QStringLiteral("\n") +
                          QStringLiteral("a long entry ").repeated(40));
    QTest::qWait(50);
    EXPECT_EQ(history->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
    EXPECT_TRUE(dialog.GetNameLabel()->wordWrap());
    EXPECT_TRUE(dialog.GetLegalLabel()->wordWrap());
    if (const char* shots = std::getenv("LV_SHOTS"))
        dialog.grab().save(QString::fromUtf8(shots) + "/about.png");
    dialog.reject();
}
