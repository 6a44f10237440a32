#include "app_relocator.h"
#include "core/version/app_version.h"
#include "host_start.h"
#include "main/app_main.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window or display is needed: scripts ask an installed copy.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", torv::appVersion().toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    torv::prepareApplication(app);
    return torv::host::runHost(torv::host::AppRelocator::platform());
}
