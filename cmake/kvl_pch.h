// The Qt headers every translation unit of a target would otherwise parse again, compiled once
// per target (or once per kind of test program). The target's own Qt modules decide which.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#ifdef QT_GUI_LIB
#include <QtGui>
#endif
#ifdef QT_WIDGETS_LIB
#include <QtWidgets>
#endif
#ifdef QT_TESTLIB_LIB
#include <QtTest>
#endif
#endif
