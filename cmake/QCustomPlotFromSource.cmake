# QCustomPlot 2.1 from its one source file, for a platform without Debian's
# library (a Windows build). The source is Debian's qcustomplot source
# package unpacked by dpkg-source, whose patch lets Qt 6's moc read the header.
add_library(qcustomplot STATIC ${VEXILO_QCUSTOMPLOT_SOURCE}/qcustomplot.cpp
            ${VEXILO_QCUSTOMPLOT_SOURCE}/qcustomplot.h)
set_target_properties(qcustomplot PROPERTIES AUTOMOC ON)
target_include_directories(qcustomplot SYSTEM PUBLIC ${VEXILO_QCUSTOMPLOT_SOURCE})
target_link_libraries(qcustomplot PUBLIC Qt6::Widgets Qt6::PrintSupport)
add_library(QCustomPlotQt6::QCustomPlotQt6 ALIAS qcustomplot)
