#pragma once

#include <QString>
#include <QStringList>

namespace torv {

// The command line of torvane-render-invoice: reads a stored invoice and the studio
// settings, writes the PDF and, when asked, one PNG per page.
class RenderInvoiceCommand {
public:
    enum Exit { ok = 0, usage = 1, badInput = 2, writeFailed = 3 };

    // Runs with the program's arguments (without the program name); messages go to
    // standard error. Output files are written whole or not at all.
    static int run(const QStringList& arguments);
};

} // namespace torv
