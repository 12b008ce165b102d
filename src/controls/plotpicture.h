#ifndef PLOTPICTURE_H
#define PLOTPICTURE_H

class QString;
class QwtPlot;

// A plot saved as a picture: as shown on screen (PNG), or drawn anew as a
// drawing of the plot's size (SVG), whatever the file name's suffix.
class PlotPicture
{
public:
    enum class Format {
        Png,
        Svg
    };
    // False when the file could not be written.
    static bool save(QwtPlot* plot, const QString& fileName, Format format);
};

#endif
