#include "pryxsets/PryxSetsCommands.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int code = pryx::sets::RunCommand(QCoreApplication::arguments().mid(1), stdout, stderr);
    std::fflush(stdout);
    return code;
}
