#include "app/gui/programstart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velmora::ProgramStart start;
    if (!start.begin())
        return 0;
    return QApplication::exec();
}
