/*
 * Checks the About box as it is shown: long lines wrap instead of scrolling sideways, the icon is
 * the program's own, and the history is the stored text unchanged. The dialogs are shown without a
 * modal loop and closed by reject.
 */
#include <cstdlib>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "model/text/VersionInfo.h"
#include "resources/Icons.h"
#include "shell/mainframe/CAboutDlg.h"

TEST(AboutDlg, LongLinesWrapAtTheBoxEdge)
{
    CAboutDlg dialog(nullptr, {});
    dialog.resize(420, 360);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPlainTextEdit* history = dialog.GetHistory();
    // The first line has no space to break at, so it fits only if wrapping may split a word; the
    // second can break between words.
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

TEST(AboutDlg, ProgramIconAndHistoryAsWritten)
{
    CAboutDlg dialog(nullptr, {});
    // The program's own icon, not a style's.
    const IconImage icon = LoadIconResource(kAppIcon, 32, 32);
    ASSERT_FALSE(icon.IsEmpty());
    // Converted to plain ARGB so that the channels can be compared with the resource's pixels.
    const QImage shown = dialog.GetIcon()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(32, 32));
    // Edge pixels pass through premultiplied alpha and may differ in the last bits.
    const auto close = [](QRgb a, QRgb b) {
        // At such low alpha next to nothing of the colour survives premultiplying, so two nearly
        // clear pixels count as equal whatever their colours.
        if (qAlpha(a) < 8 && qAlpha(b) < 8)
            return true;
        return std::abs(qAlpha(a) - qAlpha(b)) <= 3 && std::abs(qRed(a) - qRed(b)) <= 12 &&
               std::abs(qGreen(a) - qGreen(b)) <= 12 && std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    int same = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            same += close(shown.pixel(x, y), icon.pixels[static_cast<size_t>(y * 32 + x)]);
    EXPECT_EQ(same, 32 * 32);
    // Each change is one line that the box wraps: no line carries on a broken one.
    const QString history = dialog.GetHistory()->toPlainText();
    // The edit box separates lines by LF alone, so the CRs of the stored text are removed before
    // comparing.
    EXPECT_EQ(history, QString::fromStdWString(LoadVersionHistoryText()).remove(QLatin1Char('\r')));
    for (const QString& line : history.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.startsWith(QStringLiteral("  "))) << line.toStdString();
    dialog.resize(560, 380);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    if (const char* shots = std::getenv("LV_SHOTS"))
        dialog.grab().save(QString::fromUtf8(shots) + "/about-history.png");
    dialog.reject();
}
