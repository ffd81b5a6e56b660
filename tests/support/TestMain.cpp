// Shared main of the test binaries.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#ifdef LV_HAVE_QT
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef LV_HAVE_QT
    // Test discovery runs the binary at build time, with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    std::setlocale(LC_NUMERIC, "C");
    // LV_TEST_LOCALE runs the whole binary under another locale, numbers included,
    // to show that nothing written to or read from a file depends on it.
    if (const char* name = std::getenv("LV_TEST_LOCALE"); name && *name) {
        if (!std::setlocale(LC_ALL, name)) {
            std::fprintf(stderr, "locale %s is not available (scripts/setup generates it)\n", name);
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
