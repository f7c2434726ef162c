# Bone deformation and centre lines beside their floors and peers: the
# preparation beside one self-merge of the same drawing, the point mapping
# beside one affine transform of the same points, and the centre lines of a
# region beside CGAL's interior straight skeleton of the same polygon
# (benchmark-only).
cvn_benchmark(deformation ${CMAKE_CURRENT_LIST_DIR}/DeformationBench.cpp
  DEPS cvn_geometry_deform cvn_geometry_access cvn_drawing cvn_geometry cvn_bench_ratios)
