#pragma once

#include "core/app_export.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace torv {

class InvoiceEditorPanel;
class InvoiceLivePreviewPanel;
class StudioBody;
class StudioChoosers;
class StudioToolbar;
class PrintPreviewDialog;
class RecordsController;

// What the studio page needs from outside: the two holders, the platform choosers and a way
// back to the page below.
struct StudioEnvironment {
    StudioControllers controllers;
    StudioChoosers& choosers;
    // Asks the navigator to pop this page; it may refuse.
    std::function<void()> back;
    // The shop's records: printing and saving a PDF issue the draft into them. Without them
    // (some tests) the studio prints the draft as it is and records nothing.
    RecordsController* records = nullptr;
    // Pushes a page over the studio (the invoices page); the page's Back pops it.
    std::function<void(QWidget*)> push = {};
};

// The Invoice Studio page: the toolbar above the editor beside the live preview (or, narrower
// than 980 pixels, the two behind tabs). Holds no invoice data: the panels watch the draft and
// settings holders, so the page can be left and entered again without losing anything.
class TORV_APP_EXPORT InvoiceStudioScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideMinWidth = 980;

    explicit InvoiceStudioScreen(StudioEnvironment environment, QWidget* parent = nullptr);
    ~InvoiceStudioScreen() override;

    bool isWide() const;
    // 0 editor, 1 preview (narrow layout).
    int selectedTab() const;
    InvoiceEditorPanel* editor() const;
    InvoiceLivePreviewPanel* preview() const;
    StudioToolbar* toolbar() const { return m_toolbar; }

    // The toolbar's commands.
    void newInvoice();
    void duplicateInvoice();
    // The invoices page over the studio; nothing without the records.
    void openInvoices();
    // Opens the print preview; with `thenSave` its Save PDF starts at once.
    void openPrintPreview(bool thenSave = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioEnvironment m_env;
    StudioToolbar* m_toolbar;
    StudioBody* m_body;
};

// Asks before discarding an invoice with entered details; true for "Start new".
bool confirmStartNewInvoice(QWidget* parent);

} // namespace torv
