// Helpers of the Garmin tools' window tests.
#pragma once

#include <cstdlib>

#include <QAbstractButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace lvtest {

// Alt and the button's mnemonic letter, as a user types it in `window`: the button clicks
// itself a moment later (its click animation), which this waits for.
inline void PressMnemonic(QWidget* window, QAbstractButton* button, Qt::Key key)
{
    QTest::keyClick(window, key, Qt::AltModifier);
    EXPECT_TRUE(button->isDown()) << "Alt+" << QKeySequence(key).toString().toStdString() << " missed "
                                  << button->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, 2000));
}

// Saves a picture of the window to $LV_SHOTS/NAME.png when LV_SHOTS names a folder.
inline void Shoot(QWidget& window, const char* name)
{
    if (const char* shots = std::getenv("LV_SHOTS"))
        window.grab().save(QString::fromUtf8(shots) + "/" + name + ".png");
}

} // namespace lvtest
