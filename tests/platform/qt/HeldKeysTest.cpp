/*
 * Feeds synthetic key events with chosen timestamps to one shared key tracker and counts the
 * release actions that run. A release waits, because a press with its timestamp marks a repeat and
 * cancels the action. A timeout, the next key event or the application losing focus lets a waiting
 * action run.
 */
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/qt/HeldKeys.h"

namespace {

struct HeldKeysTest : ::testing::Test {
    HeldKeys& keys = HeldKeys::Instance();
    QObject context;
    int acted = 0;

    // The tracker outlives each test, so it is reset on both sides to keep waiting releases from
    // leaking into other tests.
    HeldKeysTest() { keys.Reset(); }
    ~HeldKeysTest() override { keys.Reset(); }

    bool Press(quint64 time, Qt::Key key = Qt::Key_L)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        event.setTimestamp(time);
        return keys.IsRepeat(event);
    }
    void Release(quint64 time, const QObject* to = nullptr)
    {
        QKeyEvent event(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier);
        event.setTimestamp(time);
        keys.AfterRelease(event, to ? to : &context, [this] { ++acted; });
    }
};

} // namespace

TEST_F(HeldKeysTest, AReleaseActsOnlyOnceItIsClearTheKeyWasLetGo)
{
    EXPECT_FALSE(Press(100));
    Release(700);
    EXPECT_EQ(acted, 0) << "the press of a held key's pair may follow";
    EXPECT_TRUE(Press(700));
    Release(733);
    EXPECT_TRUE(Press(733));
    Release(800);
    EXPECT_EQ(acted, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return acted == 1; }, 1000)) << "once its time ran out";
    // The next key event settles a waiting release at once, before it is judged itself.
    EXPECT_FALSE(Press(900));
    Release(950);
    // The press of M settles the L release from 950, which takes the count from 1 to 2.
    EXPECT_FALSE(Press(960, Qt::Key_M));
    EXPECT_EQ(acted, 2);
    // Without a time (a program's events) a release acts at once.
    EXPECT_FALSE(Press(0));
    Release(0);
    EXPECT_EQ(acted, 3);
}

TEST_F(HeldKeysTest, ASecondLookGetsTheFirstAnswer)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier);
    press.setTimestamp(100);
    EXPECT_FALSE(keys.IsRepeat(press));
    EXPECT_FALSE(keys.IsRepeat(press)) << "the same press on its way up through the parents";
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier);
    release.setTimestamp(500);
    keys.AfterRelease(release, &context, [this] { ++acted; });
    // The unequal steps show which actions ran: 1 + 10 = 11 needs both, once each.
    keys.AfterRelease(release, &context, [this] { acted += 10; });
    QKeyEvent later(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier);
    later.setTimestamp(600);
    EXPECT_FALSE(keys.IsRepeat(later));
    EXPECT_EQ(acted, 11) << "both actions of the one release, in order";
}

TEST_F(HeldKeysTest, WhatWaitsGoesWithItsContextAndActsWhenTheApplicationLosesTheFocus)
{
    EXPECT_FALSE(Press(100));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier);
    release.setTimestamp(200);
    auto gone = std::make_unique<QObject>();
    keys.AfterRelease(release, gone.get(), [this] { acted += 10; });
    keys.AfterRelease(release, &context, [this] { ++acted; });
    // Destroying the context drops its action, so the count below ends at 1 and not 11.
    gone.reset();
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(acted, 1);
    // Time 200 equals the release's, so this press would pass for a repeat if that release were
    // still waiting.
    EXPECT_FALSE(Press(200)) << "a key pressed after the focus came back is a first press";
}
