#!/usr/bin/env bash
# Fails when a source file includes a layer above its own. The layers, lowest
# first: formats < platform < presentation < configurator < app. Every include
# of our own names its layer ("platform/disk/CurrentDirectory.h"), so the
# folder of the included file tells its layer. The formats layer must also stay
# free of widgets, so that it runs headless.
set -euo pipefail
cd "$(dirname "$0")/../src"

find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort | xargs grep -H '^#include' | awk '
    BEGIN {
        split("formats platform presentation configurator app", names, " ")
        for (i in names) rank[names[i]] = i
        status = 0
    }
    {
        file = substr($0, 1, index($0, ":") - 1)
        line = substr($0, index($0, ":") + 1)
        split(file, parts, "/")
        own = rank[parts[1]]
        if (match(line, /^#include "[^"]*"/)) {
            included = substr(line, 11, RLENGTH - 11)
            split(included, inc, "/")
            if ((inc[1] in rank) && rank[inc[1]] > own) {
                print "src/" file " includes " included ", a layer above its own"
                status = 1
            }
        } else if (own == 1 && line ~ /^#include <(QtWidgets\/|QWidget|QApplication|QDialog|QMessageBox)/) {
            print "src/" file ": the formats layer uses no widgets (" line ")"
            status = 1
        }
    }
    END {
        if (status == 0) print "Every file includes only its own layer and those below."
        exit status
    }'
