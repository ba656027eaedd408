#!/usr/bin/env python3
"""The layering check run on a small tree with planted violations: it must
find exactly those and fail; the lawful includes beside them pass.

Usage: check_layers_test.py CHECKER FIXTURE --qt-widgets DIR --qt-bluetooth DIR
"""

import subprocess
import sys

EXPECTED = [
    "app/Main.h:2: installer/Host.h: the application includes nothing of installer/",
    "core/Upward.cpp:1: link/Task.h: core/ is below link/",
    "imaging/Radio.cpp:2: QLowEnergyController: a Qt Bluetooth header outside platform/bluetooth/system/",
    "installer_pane/RegionPane.cpp:2: core/Below.h: installer_pane/ includes nothing of the application's libraries",
    "link/Widget.cpp:1: QWidget: a Qt Widgets header outside the window's libraries",
    "panes/Pane.cpp:1: app/Main.h: panes/ is below app/",
    "protocol/RelativeUpward.cpp:1: ../imaging/Image.h: protocol/ is below imaging/",
    "tests/core/CoreTest.cpp:1: QtWidgets: a Qt Widgets header outside the window's libraries",
    "tests/core/CoreTest.cpp:2: QtBluetooth/QBluetoothUuid: a Qt Bluetooth header outside platform/bluetooth/system/",
]


def main():
    checker, fixture, *qt_folders = sys.argv[1:]
    run = subprocess.run([sys.executable, checker, fixture, *qt_folders], capture_output=True, text=True)
    found = sorted(run.stdout.splitlines())
    if run.returncode != 1 or found != EXPECTED:
        print("exit status %d (1 expected)" % run.returncode)
        print("found:\n  " + "\n  ".join(found))
        print("expected:\n  " + "\n  ".join(EXPECTED))
        print(run.stderr, end="")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
