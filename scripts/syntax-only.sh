#!/bin/sh
# Compiler launcher for the g++ pass of scripts/test.sh: checks each file (warnings, errors)
# without generating code. Precompiled headers are still made, so the files can use them.
case " $* " in
  *.gch" "*) exec "$@" ;;
  *) exec "$@" -fsyntax-only ;;
esac
