// sonavra-unzip <archive> <destination>: unpacks an archive with the app's ZIP reader.
#include "models/UnzipService.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <archive.zip> <destination>\n", argv[0]);
        return 2;
    }
    try {
        sonavra::UnzipService().unzipItem(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
