# The function-curve editor: a repaint of its curve view, one drag step, a
# switch between pegs and one commit with its undo and redo, each beside a
# plain peer on the same keys (DiscretizeCurve, a QPainter polyline,
# Duplicate), with the ratios printed.
cvn_benchmark(functioneditor ${CMAKE_CURRENT_LIST_DIR}/FunctionEditorBench.cpp
  DEPS cvn_bench_ratios cvn_functioneditor cvn_platform_preferences cvn_test_scene Qt5::Widgets)
