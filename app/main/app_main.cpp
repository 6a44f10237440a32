#include "main/app_main.h"

#include <QApplication>
#include <QLabel>

namespace torv {

int runApp(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Torvane AI"));
    placeholder.setWindowTitle(QStringLiteral("Torvane AI"));
    placeholder.resize(1280, 800);
    placeholder.show();
    return app.exec();
}

} // namespace torv
