#include "render_invoice_command.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // A command-line tool: fonts and page images need a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return torv::RenderInvoiceCommand::run(arguments);
}
