// Prints, for each path it is given, whether the user it runs as may save captures there:
// "own" or "refused", one line each.
#include "core/FilePaths.h"

#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::puts(isOwnFolder(QString::fromLocal8Bit(argv[i])) ? "own" : "refused");
    return 0;
}
