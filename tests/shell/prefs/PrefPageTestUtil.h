// What the page tests of the preference sheet share: a control of the active page by its
// id, and a grab of the sheet to look at.
#pragma once

#include <string>

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/qt/ControlId.h"
#include "shell/prefs/CPrefSheet.h"
#include "support/TestSupport.h"

namespace preftest {

template <class T> T* Control(CPrefSheet& sheet, int id)
{
    return qobject_cast<T*>(FindControl(sheet.GetPage(sheet.GetActiveIndex()), id));
}

// The sheet at a size where every page fits, shown, saved as tests/NAME in the build tree.
inline void Grab(QWidget& sheet, const char* name)
{
    sheet.resize(760, 600);
    sheet.show();
    QApplication::processEvents();
    const std::string path = (lvtest::BinaryDir() / "tests" / name).string();
    EXPECT_TRUE(sheet.grab().save(QString::fromStdString(path))) << path;
}

} // namespace preftest
