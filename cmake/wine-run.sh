#!/bin/bash
# Runs a Windows program under wine in the given prefix, making the prefix on first use.
# The first wine program of a session starts wine's services, which inherit its output
# and outlive it: a caller reading that output would wait for them. So they are started
# here with no output of the caller's, and the server is kept a while for the next run.
# A crash ends the program with its status instead of starting the debugger.
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
set -eu
export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
shift
mkdir -p "$(dirname "$WINEPREFIX")"
# The lock keeps parallel runs from making the prefix twice; what wine leaves running
# must not hold it.
{
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -u < /dev/null > /dev/null 2>&1 9>&-
    fi
    wineserver -p60 < /dev/null > /dev/null 2>&1 9>&- || true # 2: it runs already
    wine cmd /c exit < /dev/null > /dev/null 2>&1 9>&-
} 9> "$WINEPREFIX.lock"
exec wine "$@"
