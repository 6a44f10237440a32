#include "main/app_main.h"
#include "main/app_version.h"
#include "single_instance.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window or display is needed: scripts ask an installed copy.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", torv::appVersion().toUtf8().constData());
        return 0;
    }
    torv::StartObserver start;
    // A second start hands its link to the running instance and ends before any window.
    start.beforeWindow = [](torv::AppLinks& links) {
        return torv::claimSingleInstance(QCoreApplication::arguments(), links);
    };
    return torv::runApp(argc, argv, start);
}
