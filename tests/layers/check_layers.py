#!/usr/bin/env python3
"""The layering rule of the source tree.

The libraries, lowest first: platform, core, protocol, imaging, link, window,
panes, app. A library includes only from its own layer and the ones below it.
installer/ and installer_pane/ stand apart: they include nothing of those
libraries. A Qt Bluetooth header is included only in platform/bluetooth/system/
(and the tests of that backend); a Qt Widgets header only in window/, panes/,
app/, installer/, installer_pane/, their tests with what those share, the
benchmarks and the tool that makes the pictures of the window. A folder that
does not exist yet is simply empty: the rule holds for it once it arrives.

Usage: check_layers.py ROOT --qt-widgets DIR --qt-bluetooth DIR [--exclude PATH ...]
Prints one line per violation and exits 1 when there is any.
"""

import argparse
import fnmatch
import os
import re
import sys

LAYERS = ["platform", "core", "protocol", "imaging", "link", "window", "panes", "app"]
STANDALONE = ["installer", "installer_pane"]
WIDGET_FOLDERS = ["window", "panes", "app", "installer", "installer_pane"]

# Where a Qt header of a module may be included, as root-relative glob patterns.
BLUETOOTH_ALLOWED = ["platform/bluetooth/system/*", "tests/platform/bluetooth/system/*",
                     "tests/platform/bluetooth/System*"]
WIDGETS_ALLOWED = ([folder + "/*" for folder in WIDGET_FOLDERS] +
                   ["tests/" + folder + "/*" for folder in WIDGET_FOLDERS] +
                   # What the tests of those share (their main, the display
                   # probe), the benchmarks and the window's picture tool,
                   # which drive the window too.
                   ["tests/support/*", "bench/*", "tools/window_pictures/*"])

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
SKIPPED_FOLDERS = {".git", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_headers(folder):
    """Every header name a Qt module's include folder holds."""
    return {name for name in os.listdir(folder)} if os.path.isdir(folder) else set()


def is_module_header(include, module, headers):
    if include == module or include.startswith(module + "/"):
        return True
    return include in headers


def allowed(path, patterns):
    return any(fnmatch.fnmatch(path, pattern) for pattern in patterns)


def top_folder(path):
    return path.split("/", 1)[0] if "/" in path else ""


def included_path(root, source, include):
    """The root-relative path a quoted include names: beside the source when
    such a file exists there, else from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), include))
    if not beside.startswith("..") and os.path.isfile(os.path.join(root, beside)):
        return beside.replace(os.sep, "/")
    return os.path.normpath(include).replace(os.sep, "/")


def layer_violation(source, target):
    """Why `source` may not include `target`, or None."""
    here, there = top_folder(source), top_folder(target)
    if here in STANDALONE:
        if there in LAYERS:
            return "%s/ includes nothing of the application's libraries" % here
        return None
    if here in LAYERS and there in STANDALONE:
        return "the application includes nothing of %s/" % there
    if here in LAYERS and there in LAYERS and LAYERS.index(there) > LAYERS.index(here):
        return "%s/ is below %s/" % (here, there)
    return None


def sources(root, excluded):
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        relative = "" if relative == "." else relative + "/"
        subfolders[:] = sorted(name for name in subfolders
                               if name not in SKIPPED_FOLDERS and not name.startswith("build")
                               and (relative + name) not in excluded)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield relative + name


def violations(root, widgets_headers, bluetooth_headers, excluded=()):
    found = []
    for source in sources(root, set(excluded)):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, include = match.groups()
                where = "%s:%d: %s" % (source, number, include)
                if is_module_header(include, "QtBluetooth", bluetooth_headers):
                    if not allowed(source, BLUETOOTH_ALLOWED):
                        found.append(where + ": a Qt Bluetooth header outside platform/bluetooth/system/")
                    continue
                if is_module_header(include, "QtWidgets", widgets_headers):
                    if not allowed(source, WIDGETS_ALLOWED):
                        found.append(where + ": a Qt Widgets header outside the window's libraries")
                    continue
                if bracket == '"':
                    why = layer_violation(source, included_path(root, source, include))
                    if why:
                        found.append(where + ": " + why)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--qt-widgets", required=True, help="Qt's QtWidgets include folder")
    parser.add_argument("--qt-bluetooth", required=True, help="Qt's QtBluetooth include folder")
    parser.add_argument("--exclude", action="append", default=[], help="a root-relative folder not to look into")
    arguments = parser.parse_args()
    widgets = module_headers(arguments.qt_widgets)
    bluetooth = module_headers(arguments.qt_bluetooth)
    if not widgets or not bluetooth:
        print("check_layers: no Qt headers found in the folders given", file=sys.stderr)
        return 2
    found = violations(arguments.root, widgets, bluetooth, arguments.exclude)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
