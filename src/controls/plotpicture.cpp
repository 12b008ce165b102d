/*
 * Saves a plot either as a PNG screen grab or as an SVG document drawn at the widget's on-screen
 * size, and returns whether a file came out.
 */
#include "controls/plotpicture.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QString>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

bool PlotPicture::save(QwtPlot* plot, const QString& fileName, Format format)
{
    if (format == Format::Png)
        return plot->grab().save(fileName, "PNG");
    // The renderer reports no failure; an empty or missing file tells it.
    QFile::remove(fileName);
    // At 96 dpi, a plot 480 pixels wide becomes 480 × 25.4 / 96 = 127 mm wide in the drawing.
    const double millimetresPerPixel = 25.4 / plot->logicalDpiX();
    QwtPlotRenderer renderer;
    renderer.renderDocument(plot, fileName, QStringLiteral("svg"),
                            QSizeF(plot->width() * millimetresPerPixel, plot->height() * millimetresPerPixel),
                            plot->logicalDpiX());
    return QFileInfo(fileName).size() > 0;
}
