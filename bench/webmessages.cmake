# Web messages: reply documents beside QDomDocument::setContent, the link-area
# hit test beside QRegion::contains, and init with a slow message server
# beside init with web messages off.
cvn_benchmark(web_messages ${CMAKE_CURRENT_LIST_DIR}/WebMessagesBench.cpp
  DEPS cvn_bench_ratios cvn_webmessage cvn_test_http Qt5::Network Qt5::Xml)
