#!/bin/sh
# Writes the start page's sample project, "Resources/help/Bouncing Ball/",
# through the program's own Save As: the shell tests hold its generator.
#   tools/make_sample_project.sh [build folder]
set -eu
build=${1:-build}
QT_QPA_PLATFORM=offscreen "$build/GUI/Application/Application_shell_tests" --gtest_also_run_disabled_tests \
    --gtest_filter=SampleProject.DISABLED_writes_the_shipped_sample
