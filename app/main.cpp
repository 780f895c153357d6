#include "app/gui/programstart.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velmora::ProgramStart start;
    // velmora [FILE.QDB]: the desktop opens a test file this way.
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A test file (.QDB) to open."));
    (void)parser.parse(QApplication::arguments());
    start.setStartFile(parser.positionalArguments().value(0));
    if (!start.begin())
        return 0;
    return QApplication::exec();
}
