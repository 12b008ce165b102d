#ifndef CURVEPRINT_H
#define CURVEPRINT_H

#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

struct CurveInfo;

// Curves as every test shows them: "(x,y) (x,y) ...", empty for none.
QString pointsText(const QVector<QPoint>& points);
QString pointsText(const QVector<QPointF>& points);
// Temperature curves: (signal, coefficient) pairs.
QString pointsText(const QList<QPair<int, int>>& pairs);

// A curve with its header: "#index name current sensor-resistance
// cable-resistance min max: points", or "- 'name' min max: points" for a
// header that is not valid, of which only name, min and max mean anything.
QString curveText(const QVector<QPoint>& points, const CurveInfo& info);

// QCOMPARE finds these by argument-dependent lookup, so that a failing
// comparison of two curves shows both instead of only that they differ.
char* toString(const QVector<QPoint>& points);
char* toString(const QVector<QPointF>& points);
char* toString(const QList<QPair<int, int>>& pairs);

#endif
