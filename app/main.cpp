#include "app/Program.h"

#include <QApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#if defined(__GLIBC__)
    // Screen-sized pictures come and go with every zoom and relayout; served
    // from their own mappings, their memory goes back to the system when
    // they are freed instead of staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    QApplication app(argc, argv);
    return pryx::RunProgram(app, QCoreApplication::applicationDirPath());
}
