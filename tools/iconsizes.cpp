// icon-sizes SOURCE.png FOLDER NAME SIZE...
//
// Writes FOLDER/<SIZE>x<SIZE>/apps/NAME.png for every SIZE, scaled smoothly
// from SOURCE, for the hicolor icon theme. The build runs it on the
// application icon; the installation copies the results.

#include <QDir>
#include <QImage>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc < 5) {
        err << "usage: icon-sizes SOURCE.png FOLDER NAME SIZE...\n";
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        err << "cannot read " << argv[1] << '\n';
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0 || size > source.width()) {
            err << "bad size " << argv[i] << '\n';
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QImage scaled = size == source.width()
            ? source
            : source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(dir) || !scaled.save(dir + QLatin1Char('/') + name + QLatin1String(".png"))) {
            err << "cannot write the " << size << " pixel icon in " << dir << '\n';
            return 1;
        }
    }
    return 0;
}
