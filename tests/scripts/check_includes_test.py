#!/usr/bin/env python3
"""scripts/check-includes passes on the tree and fails on each kind of planted violation."""
import os
import sys

from planted import check_tree, plant_cases, report

ROOT = sys.argv[1]
SCRIPT = os.path.join(ROOT, "scripts", "check-includes")

# (file, content, expected fragment of the report; None where the tree must pass)
CASES = [
    ("model/items/Bad.h", '#include "platform/gui/DC.h"\n', "model must not include platform/gui/DC.h"),
    ("model/items/Bad.cpp", '#include "model/ui/Arrow.h"\n', "model must not include model/ui/Arrow.h"),
    ("core/Bad.cpp", '#include "model/detail/SlabPool.h"\n', "is model's own detail"),
    ("formats/Bad.cpp", '#include "formats/fit/detail/Crc.h"\n', "is formats/fit's own detail"),
    ("tests/core/BadTest.cpp", '#include "model/detail/SlabPool.h"\n', "is model's own detail"),
    # core/ui is a library of its own: core's detail/ is not its to include.
    ("core/ui/Bad.cpp", '#include "core/detail/ModalDialog.h"\n', "is core's own detail"),
    ("tests/core/ui/BadTest.cpp", '#include "core/detail/ModalDialog.h"\n', "is core's own detail"),
    ("model/geo/Bad.h", "#include <QWidget>\n", "Qt header outside"),
    ("mapview/Bad.cpp", "#include <QtGui/QImage>\n", "Qt header outside"),
    ("views/tree/Bad.cpp", "#include <QTreeView>\n", "Qt header outside"),
    ("garmin/img/Bad.cpp", '#include "core/CmdProcessor.h"\n', "garmin/img must not include core/CmdProcessor.h"),
    ("formats/Bad.cpp", '#include "garmin/img/routing/RouteOffer.h"\n',
     "formats must not include garmin/img/routing/RouteOffer.h"),
    ("platform/Bad.cpp", '#include "platform/gui/Gdi.h"\n', "platform must not include platform/gui/Gdi.h"),
    ("raster/Bad.cpp", '#include "core/CmdProcessor.h"\n', "raster must not include core/CmdProcessor.h"),
    # raster's rooms: the top includes none, each room only those below it, a detail/ its room's.
    ("raster/Bad2.cpp", '#include "raster/top50/Top50Map.h"\n', "raster must not include raster/top50/Top50Map.h"),
    ("raster/top50/Bad.cpp", '#include "raster/georef/GeoRefBase.h"\n',
     "raster/top50 must not include raster/georef/GeoRefBase.h"),
    ("raster/georef/Bad.cpp", '#include "raster/download/TileStore.h"\n',
     "raster/georef must not include raster/download/TileStore.h"),
    ("raster/download/Bad.cpp", '#include "raster/calibration/CalibrationSession.h"\n',
     "raster/download must not include raster/calibration/CalibrationSession.h"),
    ("raster/top50/Bad2.cpp", '#include "core/CmdProcessor.h"\n', "raster/top50 must not include core/CmdProcessor.h"),
    ("raster/calibration/Bad.cpp", '#include "raster/top50/detail/TileFileWriter.h"\n',
     "is raster/top50's own detail"),
    ("tests/raster/download/BadTest.cpp", '#include "raster/top50/detail/TileFileWriter.h"\n',
     "is raster/top50's own detail"),
    ("mapview/Bad2.cpp", '#include "raster/download/IMapDownload.h"\n',
     "mapview must not include raster/download/IMapDownload.h"),
    # garmin/ui, the Garmin tools' windows, sits above garmin/render and beside core/ui.
    ("garmin/render/Bad.cpp", '#include "garmin/ui/CDlgX.h"\n', "garmin/render must not include garmin/ui/CDlgX.h"),
    ("garmin/ui/Bad.cpp", '#include "core/ui/DialogPlacement.h"\n', "garmin/ui must not include core/ui/"),
    ("garmin/ui/Bad2.cpp", '#include "garmin/render/detail/X.h"\n', "is garmin/render's own detail"),
    ("mapview/view/Bad.cpp", '#include "core/CAppDoc.h"\n', "mapview must not include core/CAppDoc.h"),
    ("raster/detail/Bad.cpp", "#include <unistd.h>\n", "<unistd.h> is the system's"),
    ("model/settings/Bad.h", "#include <sys/stat.h>\n", "<sys/stat.h> is the system's"),
    ("core/Bad.cpp", "#include <fstream>\n", "<fstream> is the system's"),
    ("device/ui/Bad.cpp", "#include <termios.h>\n", "<termios.h> is the system's"),
    ("app/Bad.cpp", "#include <pthread.h>\n", "<pthread.h> is the system's"),
    ("model/text/Bad.cpp", '#include "model/geo/Utm.h"\n', "model/text must not include model/geo/Utm.h"),
    ("model/ui/Bad.cpp", '#include "model/settings/detail/SettingsTable.h"\n', "is model/settings's own detail"),
    ("model/extra/Bad.h", "", "model/extra has no place in MODEL_ORDER"),
    # shell/prefs includes shell/gestures, never the other way.
    ("shell/gestures/Bad.cpp", '#include "shell/prefs/CPrefGestures.h"\n',
     "shell/gestures must not include shell/prefs/CPrefGestures.h"),
    ("shell/gestures/Bad.h", '#include "shell/prefs/CPrefPage.h"\n',
     "shell/gestures must not include shell/prefs/CPrefPage.h"),
    # The wait cursor by hand outside platform/ and the wait-cursor hosts.
    ("raster/ui/Bad.cpp", "    QApplication::setOverrideCursor(Qt::WaitCursor);\n", "setOverrideCursor by hand"),
    ("shell/prefs/Bad.cpp", "    QApplication::restoreOverrideCursor();\n", "restoreOverrideCursor by hand"),
    ("garmin/ui/Bad.cpp", "    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));\n",
     "setOverrideCursor by hand"),
    # Qt's repeat flag read outside platform/qt/.
    ("mapview/ui/Bad.cpp", "    if (event->isAutoRepeat())\n", "isAutoRepeat read by hand"),
    ("shell/help/Bad.cpp", "    const bool held = key->isAutoRepeat ();\n", "isAutoRepeat read by hand"),
    # allowed
    ("model/ui/Good.cpp", '#include "platform/gui/DC.h"\n#include "model/items/Track.h"\n', None),
    ("model/items/Good.cpp", '#include "model/detail/SlabPool.h"\n', None),
    ("mapview/routeview/Good.cpp", '#include "core/CAppDoc.h"\n#include "device/IGpsTracker.h"\n', None),
    ("mapview/ui/Good.cpp", "#include <QWidget>\n#include \"mapview/Map.h\"\n#include \"platform/gui/DC.h\"\n", None),
    ("garmin/img/routing/Good.cpp", '#include "formats/FilterGPX.h"\n#include "model/items/ProjectData.h"\n', None),
    ("core/Good.cpp", '#include "garmin/img/routing/IPathProfile.h"\n#include "core/services/IDocView.h"\n', None),
    ("model/settings/Good.cpp",
     '#include "model/settings/detail/SettingsTable.h"\n#include "model/items/NoValue.h"\n'
     '#include "model/text/Format.h"\n#include "model/detail/SlabPool.h"\n', None),
    ("tests/model/GoodTest.cpp", '#include "model/detail/SlabPool.h"\n#include <QWidget>\n', None),
    ("platform/Good.cpp", "#include <fcntl.h>\n#include <sys/mman.h>\n#include <fstream>\n", None),
    ("platform/qt/Good.cpp", "#include <poll.h>\n", None),
    ("app/TerminationSignals.cpp", "#include <fcntl.h>\n#include <unistd.h>\n#include <csignal>\n", None),
    ("model/text/Good.cpp", "#include <cstdio>\n#include <filesystem>\n#include <sstream>\n", None),
    ("tests/raster/GoodTest.cpp", "#include <sys/stat.h>\n#include <unistd.h>\n#include <fstream>\n", None),
    ("core/Good.cpp", '#include "core/detail/ModalDialog.h"\n', None),
    ("garmin/ui/Good.cpp", '#include <QDialog>\n#include "garmin/render/tools/GarminPolygonOrder.h"\n'
     '#include "garmin/ui/detail/Placement.h"\n#include "platform/qt/QtText.h"\n', None),
    ("raster/calibration/Good.cpp", '#include "raster/download/TileStore.h"\n#include "raster/georef/GeoRefBase.h"\n'
     '#include "raster/top50/Top50Map.h"\n#include "raster/MapCreator.h"\n', None),
    ("raster/top50/Good.cpp", '#include "raster/top50/detail/TileFileWriter.h"\n#include "raster/IGeoRef.h"\n', None),
    ("tests/raster/top50/GoodTest.cpp", '#include "raster/top50/detail/TileFileWriter.h"\n', None),
    ("mapview/routeview/Good2.cpp", '#include "raster/download/IMapDownload.h"\n#include "raster/top50/Top50Map.h"\n',
     None),
    ("raster/ui/Good.cpp", '#include <QDialog>\n#include "raster/calibration/CalibrationSession.h"\n', None),
    ("shell/prefs/Good.cpp", '#include "shell/gestures/GestureItemDelegate.h"\n#include "shell/help/CDlgHelp.h"\n',
     None),
    ("shell/gestures/Good.cpp", '#include "shell/gestures/GestureItemDelegate.h"\n#include "platform/qt/BusyCursor.h"\n'
     '#include "model/ui/GestureText.h"\n', None),
    ("tests/shell/gestures/GoodTest.cpp", '#include "shell/prefs/CPrefGestures.h"\n', None),
    ("platform/qt/Good2.cpp", "    QApplication::setOverrideCursor(Qt::WaitCursor);\n", None),
    ("views/dialogs/DialogKit.cpp", "    QApplication::setOverrideCursor(Qt::WaitCursor);\n", None),
    ("core/ui/CDlgCourseWizard.cpp", "    QApplication::restoreOverrideCursor();\n", None),
    ("raster/ui/Good2.cpp", "    const BusyCursor busy;\n", None),
    ("platform/qt/Good3.cpp", "    return event.isAutoRepeat();\n", None),
]


def main():
    failures = check_tree(SCRIPT, ROOT) + plant_cases(SCRIPT, CASES)
    return report(len(CASES) + 1, failures)


if __name__ == "__main__":
    sys.exit(main())
